// Undoes the Windows headers' character-set macros that carry the names of
// this layer's functions (DeleteFile, GetTempPath, PathCombine ...), so the
// names stay what the platform headers declare; code that means the system
// function names its W form (DeleteFileW). Include it after the last header
// that may bring in a system header. Deliberately without an include guard:
// a later system header (shlwapi.h, urlmon.h ...) may define some of them
// again, and including this once more undoes those too.
#ifdef _WIN32
#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef FindResource
#undef GetCommandLine
#undef GetDiskFreeSpace
#undef GetModuleFileName
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef GetTempPath
#undef OutputDebugString
#undef PathCombine
#undef URLDownloadToFile
#undef WritePrivateProfileString
#endif
