#pragma once
// What tests of every suite do to their own process and its children, in one
// place per target: environment variables (UTF-8 names and values), running
// a child to its end and ending one for good.
#include <cstdint>
#include <optional>
#include <string>

namespace testenv {

std::optional<std::string> GetEnv(const char* name);
// On Windows the run-time library keeps its own copy of the environment next
// to the system's (which children inherit); both are set.
void SetEnv(const char* name, const std::string& value);
void UnsetEnv(const char* name);
// Ends the process and waits until it has ended.
void KillProcess(int pid);

// Runs a program hidden, reads its output streams until it has ended (its
// standard error into `errors` when given) and returns its exit code; 9999
// when it cannot start.
uint32_t RunToEnd(const std::wstring& commandLine, std::string* errors = nullptr);

// True when this Windows program runs under Wine (always false on Linux),
// for the few cases in which Wine's own components behave unlike Windows;
// every test that skips for it names the difference.
bool RunningUnderWine();

// The display on which tests open real windows: the virtual screen on
// Linux ("headless"), the system's desktop on Windows ("win32").
const char* WindowTestDisplay();
// Starts (once per process) closing every message box the process shows,
// each with a line on standard error: window tests run with nobody to
// answer one. Nothing to do on Linux, whose test display shows none.
void DismissMessageBoxes();

}  // namespace testenv
