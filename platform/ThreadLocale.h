#pragma once
// Makes UTF-8 the character encoding of the calling thread's C locale for a
// scope, without touching other threads. Libraries that convert text through
// the C locale (the archive reader turns UTF-16 entry names into locale
// text) then keep non-ASCII names even when the process runs in the "C"
// locale. Does nothing when no UTF-8 locale is available.
//
// The class is the one declared in WideFormat.h (one definition for the
// whole program); this header keeps the name its users know.
#include "platform/WideFormat.h"
