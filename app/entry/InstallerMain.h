#pragma once
namespace app {

// The process entry: hardening, crash filter, transfer library, single
// instance, switches, the main window, then tear-down in reverse order.
// Returns 0 after a normal run, -1 when another installer is running.
int InstallerMain();

}  // namespace app
