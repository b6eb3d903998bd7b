# Cross build for Windows with Debian's mingw-w64 (POSIX threads flavour),
# shared by the two toolchain files, which set ZX_MINGW (the target triplet)
# and ZX_WINE_LOADER first. Programs are linked statically so they run
# without the compiler's run-time DLLs, as a downloaded installer must, and
# run under Wine when tested on Linux.
#
#   ZX_WIN32_PREFIX  the libraries built by scripts/win32-deps.sh
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZX_MINGW}-windres)

set(ZX_WIN32_PREFIX "$ENV{ZX_WIN32_PREFIX}" CACHE PATH "Libraries built for the Windows target")
set(CMAKE_FIND_ROOT_PATH /usr/${ZX_MINGW} ${ZX_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Debian's "wine" launcher always takes the 32-bit loader when it is
# installed, so each build names its own loader.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZX_WINE_LOADER})
