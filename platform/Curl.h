#pragma once
// libcurl's header, for every user above the platform layer. On Windows it
// brings in the system headers, whose A/W macros (DeleteFile, CopyFile,
// GetTempPath ...) would silently rename this layer's functions in the code
// that follows; they are undone here, once, right after the system headers.
#include <curl/curl.h>

#include "platform/SystemNameMacros.h"
