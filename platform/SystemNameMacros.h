#pragma once
// Undoes the Windows headers' A/W macros that share a name with a function of
// this layer. Include it after any header that may bring in <windows.h>; the
// system header's include guard keeps the macros from coming back. Code that
// means the system function names its W form (DeleteFileW).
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
#undef URLDownloadToFile
#undef WritePrivateProfileString
#endif
