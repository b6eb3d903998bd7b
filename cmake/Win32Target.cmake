# The 32-bit Windows build (cmake/mingw-w64-i686.cmake): the engine,
# analytics and the process entry; the windows come with the Windows UI.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 NOMINMAX)
# Folders of the UI and of Linux-only tools stay out of this build.
list(APPEND ZX_SKIP skinui ui skinview skinwindow sdl windowing e2e skin-render skin-view
     ui-screenshots testdisplay fuzz window)
# Tests run their programs under Wine (the cross-compiling emulator); they
# reach the loopback servers, which run on the Linux side, through
# tools/testserver/broker.py.
set(ZX_WIN32 ON)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
