#pragma once
namespace platform {

// Library-search hardening. On Linux: removes LD_PRELOAD, LD_LIBRARY_PATH and
// LD_AUDIT from the environment, so the package, the uninstaller and the
// product that this process starts cannot be made to load foreign code.
void HardenLibrarySearch();

}  // namespace platform
