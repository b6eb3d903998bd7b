#pragma once
// The process's window records and window classes. Lookups are safe from any
// thread (PostWindowMessage asks which queue a window belongs to); a record's
// fields are used only on its window's thread.
//
// A destroyed window's record stays (dead) until FreeDead, which the message
// loop calls when no window procedure is running on the thread, so a window
// procedure that destroys its own window returns into valid memory.
#include "platform/Window.h"
#include "platform/windowing/WindowRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::windowing {

class WindowTable {
public:
    static WindowTable& Instance();

    // A new live record with a never-used handle.
    WindowRecord& Create(std::shared_ptr<ThreadQueue> queue);
    // The live record, or null (unknown, dead or null handle).
    WindowRecord* Find(WindowHandle handle);
    // Live or dead-but-not-yet-freed.
    WindowRecord* FindAny(WindowHandle handle);
    // Any thread: the queue of a live window, or null.
    std::shared_ptr<ThreadQueue> QueueOf(WindowHandle handle);
    bool IsAlive(WindowHandle handle);
    void MarkDead(WindowHandle handle);
    void FreeDead();
    // Live handles in creation order.
    std::vector<WindowHandle> LiveHandles();

    bool RegisterClass(const WindowClassInfo& info);
    bool FindClass(std::wstring_view name, WindowClassInfo& out);

private:
    static uintptr_t Key(WindowHandle handle) { return reinterpret_cast<uintptr_t>(handle); }

    std::mutex m_lock;
    uint64_t m_nextId = 1;
    std::map<uintptr_t, std::unique_ptr<WindowRecord>> m_records;
    std::map<std::wstring, WindowClassInfo, std::less<>> m_classes;
};

}  // namespace platform::windowing
