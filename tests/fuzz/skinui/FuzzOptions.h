#pragma once
// Fontconfig keeps process-wide caches that it never frees; they are not
// leaks of ours, so the leak checker is told to ignore them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libglib\nleak:libharfbuzz\n";
}
