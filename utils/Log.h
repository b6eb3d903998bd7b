#pragma once
// Trace lines on the debugger output channel:
//   <P%05d><T%05d><YYYY-MM-DD hh:mm:ss.mmm>(Qualified::Function)<%04d>: message
// The message is itself a (Windows-style) wide format: write "%%" for a
// literal percent and pass free text as a "%s" argument, never inside the
// format. Any thread may log; nothing is shared.
#include "platform/Clock.h"
#include "platform/ThreadInfo.h"

#include <string>

namespace Utils {

// format = prefix + message; arguments: pid, tid, the seven time fields,
// function name (wide C string), line, then the message's own arguments.
void WriteLog(const wchar_t* format, ...);

// "void Utils::Thread::CallBack(void*)" -> "Utils::Thread::CallBack";
// a lambda inside X::Start gives "X::Start::lambda".
std::wstring QualifiedFunctionName(const char* prettyFunction);

inline constexpr wchar_t kLogPrefix[] = L"<P%05d><T%05d><%04d-%02d-%02d %02d:%02d:%02d.%03d>(%s)<%04d>: ";

template <typename... Args>
void LogAt(const char* prettyFunction, int line, bool lineForm, const wchar_t* message, Args... args) {
    const platform::LocalTime t = platform::GetLocalTime();
    std::wstring format = kLogPrefix;
    format += message;
    if (lineForm) format += L"\r\n";
    const std::wstring function = QualifiedFunctionName(prettyFunction);
    WriteLog(format.c_str(), static_cast<int>(platform::CurrentProcessId()),
             static_cast<int>(platform::CurrentThreadId()), int{t.year}, int{t.month}, int{t.day}, int{t.hour},
             int{t.minute}, int{t.second}, int{t.milliseconds}, function.c_str(), line, args...);
}

}  // namespace Utils

// Line form: the message gets "\r\n".
#define UTILS_LOG(message, ...) ::Utils::LogAt(__PRETTY_FUNCTION__, __LINE__, true, message __VA_OPT__(, ) __VA_ARGS__)
// Plain form: the message is emitted as given.
#define UTILS_LOG_PLAIN(message, ...) \
    ::Utils::LogAt(__PRETTY_FUNCTION__, __LINE__, false, message __VA_OPT__(, ) __VA_ARGS__)
