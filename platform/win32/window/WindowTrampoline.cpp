// The one system procedure of the framework's classes: finds the window's
// record (made on its first message), translates the structures the
// framework reads in its own form, and calls the framework-side procedure.
#include "platform/win32/window/WindowRecord.h"

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>

namespace platform::win32 {
namespace {

// The name under which each window's record is stored as a property; FindRecord looks it up by
// this name.
constexpr wchar_t kRecordProperty[] = L"zx.window";

// A translated message being handled on this thread, innermost last.
struct Translation {
    // framework is the address of the translated structure handed to the procedure; native is the
    // system's lParam it was built from.
    UINT message = 0;
    LPARAM framework = 0;
    LPARAM native = 0;
};
// A stack, because a procedure may send another translated message while handling one, and each
// message must find its own entry. It is thread_local because each thread handles its own
// messages.
thread_local std::vector<Translation> t_translations;

// Guards the class map, which several threads may read or write when they register classes or
// create windows.
std::mutex g_classesLock;
std::map<ATOM, WindowProc>& Classes() {
    // A function-local static, so the map exists at first use whatever the order of static
    // initialisation.
    static std::map<ATOM, WindowProc> classes;
    return classes;
}

// This must list exactly the messages CallTranslated converts; NativeLParam passes every other
// lParam through unchanged.
bool IsTranslated(UINT message) {
    return message == WM_NCCREATE || message == WM_CREATE || message == WM_GETMINMAXINFO ||
           message == WM_WINDOWPOSCHANGED;
}

std::wstring_view NameOf(LPCWSTR text) {
    // A class or title given as an atom or resource number is no text.
    if (!text || IS_INTRESOURCE(text)) return {};
    return std::wstring_view(text);
}

LRESULT CallTranslated(WindowProc proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowHandle handle = FromHwnd(window);
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE: {
        const auto* native = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A null lParam falls through to the untranslated call.
        if (!native) break;
        CreateStruct cs;
        cs.createParams = native->lpCreateParams;
        cs.parent = FromHwnd(native->hwndParent);
        cs.x = native->x;
        cs.y = native->y;
        cs.cx = native->cx;
        cs.cy = native->cy;
        cs.style = static_cast<uint32_t>(native->style);
        cs.exStyle = native->dwExStyle;
        // The views point into the system's strings and are valid only while this message is
        // handled.
        cs.title = NameOf(native->lpszName);
        cs.className = NameOf(native->lpszClass);
        // The entry is pushed before the procedure runs and popped after it, so that meanwhile
        // NativeLParam can map &cs back to the system's structure.
        t_translations.push_back({message, reinterpret_cast<LPARAM>(&cs), lParam});
        const LRESULT result = proc(handle, message, wParam, reinterpret_cast<intptr_t>(&cs));
        t_translations.pop_back();
        return result;
    }
    case WM_GETMINMAXINFO: {
        auto* native = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!native) break;
        MinMaxInfo info;
        CopyMinMax(*native, info);
        t_translations.push_back({message, reinterpret_cast<LPARAM>(&info), lParam});
        const LRESULT result = proc(handle, message, wParam, reinterpret_cast<intptr_t>(&info));
        t_translations.pop_back();
        // The procedure's changes are written into the system's structure, which is the message's
        // answer.
        CopyMinMax(info, *native);
        return result;
    }
    case WM_WINDOWPOSCHANGED: {
        const auto* native = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Nothing is copied back for this message; the procedure only reads the new position.
        if (!native) break;
        WindowPosInfo info;
        info.window = FromHwnd(native->hwnd);
        info.x = native->x;
        info.y = native->y;
        info.cx = native->cx;
        info.cy = native->cy;
        info.flags = native->flags;
        t_translations.push_back({message, reinterpret_cast<LPARAM>(&info), lParam});
        const LRESULT result = proc(handle, message, wParam, reinterpret_cast<intptr_t>(&info));
        t_translations.pop_back();
        return result;
    }
    default: break;
    }
    return proc(handle, message, wParam, lParam);
}

}  // namespace

void CopyMinMax(const MINMAXINFO& from, MinMaxInfo& to) {
    to.maxSize = {from.ptMaxSize.x, from.ptMaxSize.y};
    to.maxPosition = {from.ptMaxPosition.x, from.ptMaxPosition.y};
    to.minTrackSize = {from.ptMinTrackSize.x, from.ptMinTrackSize.y};
    to.maxTrackSize = {from.ptMaxTrackSize.x, from.ptMaxTrackSize.y};
}

void CopyMinMax(const MinMaxInfo& from, MINMAXINFO& to) {
    to.ptMaxSize = {from.maxSize.x, from.maxSize.y};
    to.ptMaxPosition = {from.maxPosition.x, from.maxPosition.y};
    to.ptMinTrackSize = {from.minTrackSize.x, from.minTrackSize.y};
    to.ptMaxTrackSize = {from.maxTrackSize.x, from.maxTrackSize.y};
}

WindowRecord* FindRecord(HWND window) {
    return window ? static_cast<WindowRecord*>(GetPropW(window, kRecordProperty)) : nullptr;
}

WindowProc ClassProcedure(ATOM atom) {
    std::lock_guard<std::mutex> lock(g_classesLock);
    auto it = Classes().find(atom);
    return it == Classes().end() ? nullptr : it->second;
}

void RememberClassProcedure(ATOM atom, WindowProc proc) {
    std::lock_guard<std::mutex> lock(g_classesLock);
    // Registering the same atom again replaces its procedure.
    Classes()[atom] = proc;
}

LPARAM NativeLParam(UINT message, LPARAM lParam) {
    if (!IsTranslated(message)) return lParam;
    // The search runs innermost first. A match needs both the message and the exact pointer handed
    // to the procedure, so a structure the procedure built itself passes through as is.
    for (auto it = t_translations.rbegin(); it != t_translations.rend(); ++it) {
        if (it->message != message || it->framework != lParam) continue;
        // The framework's changes so far are copied into the system's structure before it goes to
        // the system. FinishNative later copies the answer back.
        if (message == WM_GETMINMAXINFO)
            CopyMinMax(*reinterpret_cast<const MinMaxInfo*>(lParam), *reinterpret_cast<MINMAXINFO*>(it->native));
        return it->native;
    }
    return lParam;
}

void FinishNative(UINT message, LPARAM framework, LPARAM native) {
    // framework equal to native means NativeLParam found no translation, so there is nothing to
    // copy.
    if (message == WM_GETMINMAXINFO && framework != native)
        CopyMinMax(*reinterpret_cast<const MINMAXINFO*>(native), *reinterpret_cast<MinMaxInfo*>(framework));
}

LRESULT CALLBACK WindowTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing thrown by a procedure may cross into the system's code.
    try {
        WindowRecord* record = FindRecord(window);
        // A window with no record yet is given one, seeded with the procedure of its class, found
        // by the class atom.
        if (!record) {
            const WindowProc classProc = ClassProcedure(static_cast<ATOM>(GetClassWord(window, GCW_ATOM)));
            // A class not registered through RememberClassProcedure gets only the default
            // behaviour and no record.
            if (!classProc) return DefWindowProcW(window, message, wParam, lParam);
            record = new WindowRecord;
            record->proc = classProc;
            if (!SetPropW(window, kRecordProperty, record)) {
                delete record;
                // Returning FALSE from WM_NCCREATE makes creation fail instead of going on without
                // a record. Other messages get default handling, and the next message tries again.
                return message == WM_NCCREATE ? FALSE : DefWindowProcW(window, message, wParam, lParam);
            }
        }
        // A record whose proc is null falls back to DefaultWindowProc.
        const WindowProc proc = record->proc ? record->proc : DefaultWindowProc;
        const LRESULT result = CallTranslated(proc, window, message, wParam, lParam);
        // WM_NCDESTROY is the window's last message. After the procedure has seen it, the record
        // is looked up again, detached and freed.
        if (message == WM_NCDESTROY) {
            if (WindowRecord* last = FindRecord(window)) {
                RemovePropW(window, kRecordProperty);
                delete last;
            }
        }
        return result;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window procedure failed on message 0x%04x: %s\n", message, e.what());
    } catch (...) {
        std::fprintf(stderr, "window procedure failed on message 0x%04x\n", message);
    }
    // Reached only after a catch. FALSE on WM_NCCREATE makes creation fail, and any other message
    // is answered with 0.
    return message == WM_NCCREATE ? FALSE : 0;
}

WindowMessage FromMsg(const MSG& msg) {
    WindowMessage out;
    out.window = FromHwnd(msg.hwnd);
    out.message = msg.message;
    out.wParam = msg.wParam;
    out.lParam = msg.lParam;
    out.time = static_cast<uint32_t>(msg.time);
    out.pt = {msg.pt.x, msg.pt.y};
    return out;
}

MSG ToMsg(const WindowMessage& message) {
    MSG msg{};
    msg.hwnd = ToHwnd(message.window);
    msg.message = message.message;
    msg.wParam = message.wParam;
    msg.lParam = message.lParam;
    msg.time = message.time;
    msg.pt = {message.pt.x, message.pt.y};
    return msg;
}

}  // namespace platform::win32
