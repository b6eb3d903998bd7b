# The 32-bit Windows build: the product (a 32-bit installer runs on every
# Windows). Its tests run under 32-bit Wine where the machine can execute
# 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZX_MINGW i686-w64-mingw32)
set(ZX_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
