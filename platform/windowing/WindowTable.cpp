/*
 * Keeps every window record and registered class behind one mutex. Create hands out handles from a
 * counter shifted left by four, and the records map is keyed by that handle value, so map order is
 * creation order. MarkDead only clears the alive flag: Find, QueueOf, IsAlive and LiveHandles then
 * treat the record as gone, but FindAny still returns it until FreeDead removes the calling
 * thread's dead records. Class names are stored under a lower-cased key, so registration and
 * lookup ignore case.
 */
#include "platform/windowing/WindowTable.h"

#include "platform/windowing/ThreadQueue.h"

#include <cwctype>

namespace platform::windowing {
namespace {

// Class names compare without case, as on Windows.
std::wstring Folded(std::wstring_view name) {
    std::wstring folded(name);
    // Each character is lowered on its own, so "MyClass" and "MYCLASS" both become the key
    // "myclass".
    for (auto& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
}

}  // namespace

WindowTable& WindowTable::Instance() {
    // A function-local static, built on first use; C++ guarantees that construction happens once
    // even if several threads call it.
    static WindowTable table;
    return table;
}

WindowRecord& WindowTable::Create(std::shared_ptr<ThreadQueue> queue) {
    auto record = std::make_unique<WindowRecord>();
    record->queue = std::move(queue);
    std::lock_guard lock(m_lock);
    // Low bits left clear so that a handle looks like an aligned pointer.
    record->handle = reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(m_nextId++) << 4);
    // The reference is taken before the unique_ptr is moved into the map; the object itself does
    // not move, so the reference stays valid.
    WindowRecord& ref = *record;
    m_records.emplace(Key(ref.handle), std::move(record));
    return ref;
}

WindowRecord* WindowTable::Find(WindowHandle handle) {
    WindowRecord* record = FindAny(handle);
    return record && record->alive ? record : nullptr;
}

WindowRecord* WindowTable::FindAny(WindowHandle handle) {
    if (!handle) return nullptr;
    std::lock_guard lock(m_lock);
    auto it = m_records.find(Key(handle));
    return it == m_records.end() ? nullptr : it->second.get();
}

std::shared_ptr<ThreadQueue> WindowTable::QueueOf(WindowHandle handle) {
    if (!handle) return nullptr;
    std::lock_guard lock(m_lock);
    auto it = m_records.find(Key(handle));
    if (it == m_records.end() || !it->second->alive) return nullptr;
    // The shared_ptr is copied while the lock is held, so a caller on another thread keeps the
    // queue alive without touching the record again.
    return it->second->queue;
}

bool WindowTable::IsAlive(WindowHandle handle) { return QueueOf(handle) != nullptr; }

void WindowTable::MarkDead(WindowHandle handle) {
    std::lock_guard lock(m_lock);
    auto it = m_records.find(Key(handle));
    if (it != m_records.end()) it->second->alive = false;
}

void WindowTable::FreeDead() {
    std::vector<std::unique_ptr<WindowRecord>> doomed;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_records.begin(); it != m_records.end();) {
            // Only dead records of the calling thread's queue are taken. They sit in doomed and
            // are destroyed when the function returns, after the lock is released.
            if (!it->second->alive && it->second->queue == ThreadQueue::Current()) {
                doomed.push_back(std::move(it->second));
                it = m_records.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::vector<WindowHandle> WindowTable::LiveHandles() {
    std::vector<WindowHandle> handles;
    std::lock_guard lock(m_lock);
    for (auto& [key, record] : m_records)
        if (record->alive) handles.push_back(record->handle);
    return handles;
}

bool WindowTable::RegisterClass(const WindowClassInfo& info) {
    std::lock_guard lock(m_lock);
    // emplace does nothing when the lower-cased name already exists, so the first registration
    // stays and false is returned.
    return m_classes.emplace(Folded(info.name), info).second;
}

bool WindowTable::FindClass(std::wstring_view name, WindowClassInfo& out) {
    std::lock_guard lock(m_lock);
    auto it = m_classes.find(Folded(name));
    if (it == m_classes.end()) return false;
    out = it->second;
    return true;
}

}  // namespace platform::windowing
