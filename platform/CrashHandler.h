#pragma once
// The process-wide unhandled-exception filter: SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGABRT run `filter`, bounded by a time limit so a report can never hang
// the dying process; then the process still dies by the signal. The filter
// runs on a reporter thread of its own, never inside the faulting thread's
// signal handler: the faulting thread may hold locks the report needs (a
// crash inside the allocator) or have no stack left.
namespace platform {

using CrashFilter = long (*)();
// Installs the filter for the whole process and starts its reporter thread
// (once; a later call only changes the filter). The reporter is never joined:
// it waits for a crash as long as the process lives and ends with it. Only
// the first crash reports; a fault inside the filter ends the process at once.
void InstallCrashFilter(CrashFilter filter);
// Seconds the filter may run before the process is ended anyway.
void SetCrashFilterTimeLimit(unsigned seconds);
// Called first on every thread the program starts: gives the thread what a
// crash report needs from it (on Linux, an alternate signal stack, freed when
// the thread ends, so that a stack overflow is reported too).
void PrepareThreadForCrashReports();

}  // namespace platform
