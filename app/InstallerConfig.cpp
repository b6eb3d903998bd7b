/*
 * Builds the installer's process-wide settings: built-in constants and a default download URL,
 * then values from a config file beside the executable, then command-line switches, each layer
 * overriding the one before. Every download URL passes through ApplyRouteRule, so any route
 * placeholder is replaced by a path chosen from the OS version name.
 */
#include "app/InstallerConfig.h"

#include "app/ProductConstants.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "utils/CommandLine.h"
#include "utils/OSVersion.h"

#ifndef ZX_DOWNLOAD_HOST
// Can be overridden at build time; DefaultDownloadUrl reads it.
#define ZX_DOWNLOAD_HOST "download.tarvosoft.example"
#endif

namespace app {
namespace {

constexpr size_t kIniValueChars = 260;
constexpr wchar_t kSection[] = L"Install";

std::wstring OsVersionName() {
    std::wstring family, version;
    Utils::GetOSVersionName(family, version);
    return version;
}

}  // namespace

std::wstring DefaultDownloadUrl() {
    // https: over plain http anyone on the path could swap both the package
    // and the digest its address carries.
    const std::string host = ZX_DOWNLOAD_HOST;
    // The host is widened one char at a time, which keeps ASCII host names intact.
    return L"https://" + std::wstring(host.begin(), host.end()) + L"/software/231";
}

std::wstring ApplyRouteRule(const std::wstring& url, const std::wstring& osVersionName) {
    static const std::wstring placeholder = L"${ROUTE}";
    if (url.find(placeholder) == std::wstring::npos) return url;
    const std::wstring route =
        osVersionName.find(L"XP") != std::wstring::npos ? L"download_silent_xp" : L"download_silent";
    std::wstring out = url;
    for (size_t pos = out.find(placeholder); pos != std::wstring::npos; pos = out.find(placeholder))
        out.replace(pos, placeholder.size(), route);
    return out;
}

InstallerConfig& InstallerConfig::Instance() {
    // Built on first use from the running module's path; later calls return the same object.
    static InstallerConfig config(platform::GetModuleFileName());
    return config;
}

InstallerConfig::InstallerConfig(const std::wstring& modulePath) {
    // SetConstants runs again after the file is read, so the product id, version and A/B group
    // always come from the built-in constants.
    SetConstants();
    DlAppNameSuffix = kAnalyticsSuffix;
    SetDownloadUrl(DefaultDownloadUrl());
    if (!modulePath.empty()) ExeName = platform::PathFileName(modulePath);
    const std::wstring folder = platform::PathRemoveFileName(modulePath);
    // The config file is looked for only beside the executable; without a folder, the defaults
    // stay.
    if (!folder.empty()) ReadIniFile(platform::PathCombine(folder, kConfigIniFile));
    SetConstants();
}

void InstallerConfig::SetConstants() {
    ProductId = kProductId;
    Version = kInstallerVersion;
    ABGroup = kAbGroup;
}

void InstallerConfig::SetDownloadUrl(const std::wstring& url) { DownloadUrl = ApplyRouteRule(url, OsVersionName()); }

void InstallerConfig::ReadIniFile(const std::wstring& path) {
    const platform::IniDocument ini(path);
    if (!ini.exists()) return;  // no file: the built-in defaults stay
    auto text = [&](const wchar_t* key, const std::wstring& def) {
        return ini.GetString(kSection, key, def, kIniValueChars);
    };
    // A value longer than kIniValueChars is cut by GetString; the URL passes through the route
    // rule like every other URL.
    SetDownloadUrl(text(L"DownloadUrl", DefaultDownloadUrl()));
    DownloadType = ini.GetInt(kSection, L"DownloadType", 1);
    IsCheckNet = text(L"IsCheckNet", L"true") == L"true";
    IsEnableAppAnalytics = text(L"IsEnableAppAnalytics", L"true") == L"true";
    DlAppNameSuffix = text(L"DlAppNameSuffix", kAnalyticsSuffix);
    DlAppVersion = text(L"m_DlAppVersion", L"");
    double scale = 0.0;
    // A DownloadScale that cannot be parsed becomes 0.0, not the 0.7 default.
    DownloadScale = Utils::ParseReal(text(L"DownloadScale", L"0.7"), scale) ? scale : 0.0;
    InstCmd = text(L"InstCmd", L"");
}

void InstallerConfig::ApplyCommandLine() { ApplyCommandLine(platform::GetCommandLine()); }

// Only switches that are present change a field, so values from the file survive unless the
// command line names them.
void InstallerConfig::ApplyCommandLine(const std::wstring& commandLine) {
    const Utils::CommandLine cl(commandLine);
    if (cl.Has(L"-downloadurl")) SetDownloadUrl(cl.Text(L"-downloadurl"));
    if (cl.Has(L"-downloadtype")) DownloadType = cl.Integer(L"-downloadtype", 0);
    // A scale that is not a number keeps the previous value: not-a-number
    // would turn the progress bar into nonsense.
    if (cl.Has(L"-downloadscale")) DownloadScale = cl.Real(L"-downloadscale", DownloadScale);
    if (cl.Has(L"-ischecknet")) IsCheckNet = cl.Flag(L"-ischecknet");
    if (cl.Has(L"-isenableappanalytics")) IsEnableAppAnalytics = cl.Flag(L"-isenableappanalytics");
    if (cl.Has(L"-dlappnamesuffix")) DlAppNameSuffix = cl.Text(L"-dlappnamesuffix");
    if (cl.Has(L"-dlappversion")) DlAppVersion = cl.Text(L"-dlappversion");
    if (cl.Has(L"-instcmd")) InstCmd = cl.Text(L"-instcmd");
}

}  // namespace app
