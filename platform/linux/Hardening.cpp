/*
 * Clears the dynamic loader's preload, library-path and audit variables from this process's
 * environment.
 */
#include "platform/Hardening.h"

#include <initializer_list>
#include <cstdlib>
#include <initializer_list>

namespace platform {

void HardenLibrarySearch() {
    for (const char* var : {"LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT"}) ::unsetenv(var);
}

}  // namespace platform
