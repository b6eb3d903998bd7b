# The Windows builds (cmake/mingw-w64-i686.cmake, cmake/mingw-w64-x86_64.cmake): the engine,
# analytics, the UI framework over the system's windows, the installer's
# windows and the process entry, with the offscreen tools.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 NOMINMAX)
# The Linux displays, their tests and tools, and the Linux-only tools stay
# out of this build (tests/e2e registers only its Windows scenarios here).
list(APPEND ZX_SKIP skinview sdl windowing skin-view
     ui-screenshots testdisplay fuzz)
include(${CMAKE_CURRENT_LIST_DIR}/Win32Libraries.cmake)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  # Floating point in SSE2 registers, as on the 64-bit targets: the x87
  # unit's wider intermediates made 1.0 * 0.7 * 100 come out as 69.999...,
  # so the 32-bit installer showed 69 % where the others show 70 %. Every
  # processor that runs a supported Windows has SSE2; the stack is realigned
  # where that needs it, since the system calls back with 4-byte alignment.
  add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
endif()
# Tests run their programs under Wine (the cross-compiling emulator); they
# reach the loopback servers, which run on the Linux side, through
# tools/testserver/broker.py.
set(ZX_WIN32 ON)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The release build (scripts/release-win32.sh): the programs a vendor ships.
# Small (size-optimised, unused sections dropped, symbols stripped) and the
# same bytes from the same commit wherever it is built: no build paths in the
# objects, no link time stamp in the headers.
option(ZX_RELEASE "Build the shipped Windows programs: small, stripped, reproducible" OFF)
if(ZX_RELEASE)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections;-fdata-sections>"
                      "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=src>"
                      "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
  add_link_options(-s -Wl,--gc-sections -Wl,--no-insert-timestamp)
endif()
