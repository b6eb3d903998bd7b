#pragma once
// The process-wide unhandled-exception filter: SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGABRT run `filter` on an alternate stack, bounded by an alarm so a
// report can never hang the dying process; then the default action is
// restored and the signal raised again, so the process still dies by it.
namespace platform {

using CrashFilter = long (*)();
void InstallCrashFilter(CrashFilter filter);
// Seconds the filter may run before the process is ended anyway.
void SetCrashFilterTimeLimit(unsigned seconds);

}  // namespace platform
