// Alternate signal stacks. A thread that has overflowed its stack can run the
// crash handler only on a stack set aside for it beforehand, so every thread
// the program starts gets one, freed when the thread ends. A thread that
// already has one (a sanitizer's runtime gives each thread its own) keeps it:
// the handler needs little, and the stack is its owner's to free.
#include "platform/CrashHandler.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace platform {
namespace {

// The handler only writes, polls and raises; the rest is for a sanitizer's
// wrapper around it.
constexpr size_t kStackSize = 64 * 1024;
constexpr size_t kEnoughOfAnother = 16 * 1024;

class SignalStack {
public:
    SignalStack() = default;
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    void Install() {
        if (m_mapping) return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
            current.ss_size >= kEnoughOfAnother)
            return;
        const size_t guard = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        void* mapping =
            ::mmap(nullptr, guard + kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapping == MAP_FAILED) return;
        // Stacks grow down: a handler that overruns its stack faults on the
        // guard page instead of writing over whatever lies below.
        ::mprotect(mapping, guard, PROT_NONE);
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(mapping) + guard;
        stack.ss_size = kStackSize;
        if (::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(mapping, guard + kStackSize);
            return;
        }
        m_mapping = mapping;
        m_length = guard + kStackSize;
        m_stack = stack.ss_sp;
    }

    ~SignalStack() {
        if (!m_mapping) return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_stack && !(current.ss_flags & SS_DISABLE)) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
        ::munmap(m_mapping, m_length);
    }

private:
    void* m_mapping = nullptr;
    size_t m_length = 0;
    void* m_stack = nullptr;
};

thread_local SignalStack t_signalStack;

}  // namespace

void PrepareThreadForCrashReports() { t_signalStack.Install(); }

}  // namespace platform
