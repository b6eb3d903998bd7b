#pragma once
namespace app {

// The process-wide crash filter: reports the crash, then lets the process die.
long InstallerCrashFilter();

}  // namespace app
