# Cross build for 32-bit Windows with Debian's mingw-w64 (POSIX threads
# flavour). Programs are linked statically so they run without the
# compiler's run-time DLLs, as a downloaded installer must, and run under
# Wine when tested on Linux.
#
#   ZX_WIN32_PREFIX  the libraries built by scripts/win32-deps.sh
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZX_MINGW i686-w64-mingw32)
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
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
