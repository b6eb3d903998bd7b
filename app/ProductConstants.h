/*
 * Every constant is an inline constexpr array, so each file that includes this header shares one
 * definition. The entry names its single-instance guard with kSingleInstanceName, and the crash
 * and start-up task reports send kAbGroup as their "AB" property.
 */
#pragma once
// Names and texts that identify the product across the installer.
namespace app {

inline constexpr wchar_t kProductDisplayName[] = L"Zorvix视频转换器";
inline constexpr wchar_t kProductId[] = L"ZXZaduvEzerir";
inline constexpr wchar_t kInstallerVersion[] = L"1.7.9";
// A second installer that cannot acquire the guard with this name makes InstallerMain return -1.
inline constexpr wchar_t kSingleInstanceName[] = L"Installer_ZXZaduvEzerir";
inline constexpr wchar_t kProductExe[] = L"ZXZaduvEzerirsion.exe";
inline constexpr wchar_t kUninstallerFile[] = L"uninst.ep";
inline constexpr wchar_t kUninstallerCopy[] = L"ZXZaduvEzerir_un_asa.exe";
inline constexpr wchar_t kRoamingFolderName[] = L"zorvix";
inline constexpr wchar_t kDataFolderName[] = L"TarvoData";
inline constexpr wchar_t kSettingsFile[] = L"set.ini";
inline constexpr wchar_t kConfigIniFile[] = L"TarvoInstallerConfig.ini";
inline constexpr wchar_t kAnalyticsSuffix[] = L".downloader";
inline constexpr wchar_t kAbGroup[] = L"IN";

}  // namespace app
