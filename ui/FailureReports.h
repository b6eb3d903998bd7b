#pragma once
// The diagnostic texts sent to analytics when a download or an installation
// fails, so that failures in the field can be told apart: the engine's code
// and message and, for downloads, the state of the package's disk and of the
// network. Window thread; nothing here is shown to the user.
#include "ui/InstallerEvent.h"

#include <cstdint>
#include <string>

namespace ui {

// Texts are made in a buffer of this many characters (the terminator
// included); a long engine message is cut so that the other fields stay.
constexpr size_t kReportBufferSize = 200;

// "1.code=…；2.msg=…；3.缓存磁盘容量=…G；4.缓存读写权限=…；5.服务器连接状态code=…"
std::wstring DownloadFailureText(long code, const std::wstring& message, double freeGiB, bool writable,
                                 uint32_t networkCode);
// ":1.code=…；2.msg=…"
std::wstring ShortFailureText(long code, const std::wstring& message);

// Whether the package path can be written: a leftover file there is deleted
// (failing when it cannot be), then the file is created anew and deleted.
bool ProbePackageWrite(const std::wstring& packagePath);

// The full report of a failed download (event 1004) under "下载失败原因".
void ReportDownloadFailure(const InstallerEvent& event, const std::wstring& packagePath, const std::wstring& abGroup);
// The short report under "下载失败原因" (download) or "安装失败原因".
void ReportFailure(const InstallerEvent& event, bool downloadKind, const std::wstring& abGroup);

}  // namespace ui
