# The 64-bit Windows build of the same sources: the test vehicle that runs
# under 64-bit Wine on every machine, including those whose kernel cannot
# execute 32-bit programs (and so cannot start 32-bit Wine).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZX_MINGW x86_64-w64-mingw32)
set(ZX_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
