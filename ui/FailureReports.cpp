/*
 * Builds and sends the analytics texts for failed downloads and installations. Every text is
 * formatted through FitMessage, which shortens only the engine message so that the whole text fits
 * kReportBufferSize, and every event value passes through EventCode before it is printed.
 * ReportDownloadFailure first gathers the network code, a write probe of the package path and the
 * free space of the package's folder. Both reporters send under a task constant with an "AB"
 * property holding the group.
 */
#include "ui/FailureReports.h"

#include "app/InstallerTracking.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "utils/Format.h"
#include "utils/HardDiskManager.h"
#include "utils/SystemChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {
namespace {

constexpr wchar_t kDownloadTask[] = L"下载失败原因";
constexpr wchar_t kInstallTask[] = L"安装失败原因";

// Formats with the message cut so that the whole text fits the buffer.
template <class Format>
std::wstring FitMessage(const std::wstring& message, Format format)
{
    // The fixed part is measured by formatting with an empty message. With a 60-character fixed
    // part, room is 199 and the message keeps at most 139 characters.
    const size_t fixed = format(std::wstring()).size();
    const size_t room = kReportBufferSize - 1;
    // When the other fields alone fill the buffer, the message is dropped and the fixed text
    // itself is cut to 199 characters.
    if (fixed >= room) return format(std::wstring()).substr(0, room);
    return format(message.substr(0, room - fixed));
}

// The code as the report shows it: the event's value truncated to 32 bits.
long EventCode(double value)
{
    // NaN and infinities give 0. NaN would also pass through std::clamp unchanged.
    if (!std::isfinite(value)) return 0;
    const double clamped =
        std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    // Clamping comes first so the conversion to int32_t stays in range. The cast truncates toward
    // zero: 45.7 gives 45, and -1e12 gives INT32_MIN.
    return static_cast<long>(static_cast<int32_t>(clamped));
}

}  // namespace

std::wstring DownloadFailureText(long code, const std::wstring& message, double freeGiB, bool writable,
                                 uint32_t networkCode)
{
    return FitMessage(message, [&](const std::wstring& msg) {
        // The network code is printed as a signed 32-bit value, so 0xFFFFFFFF appears as -1.
        return Utils::FormatString(
            L"1.code=%ld；2.msg=%s；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%s；5.服务器连接状态code=%d", code,
            msg.c_str(), freeGiB, writable ? L"可读" : L"无权限", static_cast<int>(static_cast<int32_t>(networkCode)));
    });
}

std::wstring ShortFailureText(long code, const std::wstring& message)
{
    return FitMessage(message, [&](const std::wstring& msg) {
        return Utils::FormatString(L":1.code=%ld；2.msg=%s", code, msg.c_str());
    });
}

bool ProbePackageWrite(const std::wstring& packagePath)
{
    if (platform::PathExists(packagePath) && !platform::DeleteFile(packagePath)) return false;
    if (!platform::CreateEmptyFile(packagePath)) return false;
    platform::DeleteFile(packagePath);
    return true;
}

void ReportDownloadFailure(const InstallerEvent& event, const std::wstring& packagePath, const std::wstring& abGroup)
{
    const uint32_t network = Utils::CheckNetwork();
    const bool writable = ProbePackageWrite(packagePath);
    // The counters start at 0, so a failed check reports no free space.
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(platform::PathRemoveFileName(packagePath));
    const double freeGiB = static_cast<double>(disk.m_freeBytesAvailable) / 1073741824.0;
    app::TrackInstallerTask(kDownloadTask, 0,
                            DownloadFailureText(EventCode(event.value), event.text, freeGiB, writable, network),
                            {{L"AB", abGroup}});
}

void ReportFailure(const InstallerEvent& event, bool downloadKind, const std::wstring& abGroup)
{
    app::TrackInstallerTask(downloadKind ? kDownloadTask : kInstallTask, 0,
                            ShortFailureText(EventCode(event.value), event.text), {{L"AB", abGroup}});
}

}  // namespace ui
