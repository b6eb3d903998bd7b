#pragma once
// The leak checker reads the project's suppression file (libraries we do not
// own, see sanitizers/lsan.supp) also when a target is run by hand, without
// the options tests/fuzz/run.sh sets.
extern "C" const char* __lsan_default_options() { return "suppressions=" ZX_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
