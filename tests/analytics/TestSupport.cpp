/*
 * Provides test fixtures that isolate analytics tests from the machine: a data folder, crash facts
 * for the target, a pinned locale and screen, a UTC time zone, a temporary folder and scoped
 * environment variables. On Windows the fixtures read the real locale, screen size and time zone,
 * and they use the real local application data folder, clearing the listed apps' TVLocal folders
 * before and after. Elsewhere they point XDG_DATA_HOME at a fresh temporary folder and pin LANG
 * and TZ through ScopedEnv. Each ScopedEnv puts its variable back when destroyed.
 */
#include "TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/Folders.h"
#include "platform/Text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/SystemNameMacros.h"
#else
#include <csignal>
#include <cstdlib>
#include <ctime>
#endif

namespace testsupport {

namespace fs = std::filesystem;
using testenv::Utf8;
using testenv::Utf8Path;

// The target-specific part: the environment, where the tracker's data lives,
// and how the machine's locale and screen reach it.
#ifdef _WIN32

DataFolder::DataFolder(std::vector<std::string> appNames)
    : m_appNames(std::move(appNames)),
      m_path(platform::WideToUtf8(platform::GetSpecialFolder(platform::SpecialFolder::LocalAppData))) {
    // Throwing here aborts the fixture before any folder is touched.
    if (m_path.empty()) throw std::runtime_error("no local application data folder");
    RemoveAnalyticsFolders();  // what an earlier run may have left
}

const TargetFacts& Target() {
    // The expected status of a crashed child: the access-violation exception code here, and 128 +
    // SIGSEGV (139) on Linux.
    static const TargetFacts facts{"Windows", 0xC0000005u /* EXCEPTION_ACCESS_VIOLATION */};
    return facts;
}

PinnedMachine::PinnedMachine() {
    // The locale's name ("en-US", "zh-Hans-CN"): its language and its region.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
        const std::string tag = platform::WideToUtf8(name);
        // For "zh-Hans-CN" this gives language "zh", country "CN" and locale "zh_CN". A tag
        // without '-' leaves all three at their defaults.
        const size_t first = tag.find('-'), last = tag.rfind('-');
        if (first != std::string::npos) {
            language = tag.substr(0, first);
            country = tag.substr(last + 1);
            locale = language + "_" + country;
        }
    }
    if (HDC screen = ::GetDC(nullptr)) {
        screenWidth = ::GetDeviceCaps(screen, HORZRES);
        screenHeight = ::GetDeviceCaps(screen, VERTRES);
        ::ReleaseDC(nullptr, screen);
    }
}

UtcTimeZone::UtcTimeZone() {
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = ::GetTimeZoneInformation(&zone);
    // UTC only when the bias is zero and, if daylight time is in effect, the daylight bias is zero
    // too.
    m_ok = kind != TIME_ZONE_ID_INVALID && zone.Bias == 0 && (kind != TIME_ZONE_ID_DAYLIGHT || zone.DaylightBias == 0);
}

UtcTimeZone::~UtcTimeZone() = default;

const char* UtcTimeZone::why() const {
    return "the system's time zone is not UTC (under Wine, run with TZ=UTC on the Linux side)";
}

#else

// XDG_DATA_HOME is redirected to a private temporary folder, so nothing outside it is written and
// no cleanup of real folders is needed.
DataFolder::DataFolder(std::vector<std::string> appNames)
    : m_appNames(std::move(appNames)),
      m_private(std::make_unique<TempFolder>()),
      m_variable(std::make_unique<ScopedEnv>("XDG_DATA_HOME", m_private->path())),
      m_path(m_private->path()) {}

const TargetFacts& Target() {
    static const TargetFacts facts{"Linux", 128u + SIGSEGV};
    return facts;
}

// Pins the locale to zh_CN. LC_ALL and LC_MESSAGES are removed because they would override LANG,
// and DISPLAY is removed so that no screen is found.
PinnedMachine::PinnedMachine() : locale("zh_CN"), language("zh"), country("CN") {
    m_variables.push_back(std::make_unique<ScopedEnv>("LANG", "zh_CN.UTF-8"));
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "DISPLAY"})
        m_variables.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
}

// tzset makes the C library reread TZ; the destructor restores the variable first and then calls
// tzset again.
UtcTimeZone::UtcTimeZone() : m_variable(std::make_unique<ScopedEnv>("TZ", "UTC")) { ::tzset(); }

UtcTimeZone::~UtcTimeZone() {
    m_variable.reset();
    ::tzset();
}

// Setting TZ always takes effect here, so there is no reason to report.
const char* UtcTimeZone::why() const { return ""; }

#endif

// Appending "" adds a trailing separator, so the prefix lands inside the temporary directory.
TempFolder::TempFolder() : testenv::TempDir(Utf8(fs::temp_directory_path() / "") + "zx-analytics-") {}

// Records the prior value, or its absence, before changing the variable, so the destructor can
// restore either state exactly.
ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name), m_saved(GetEnv(name)) {
    if (value) SetEnv(name, *value);
    else UnsetEnv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_saved) SetEnv(m_name, *m_saved);
    else UnsetEnv(m_name);
}

DataFolder::~DataFolder() { RemoveAnalyticsFolders(); }

// A base of "/tmp/x" and app "a" give "/tmp/x/TVLocal/a/", with a trailing separator.
std::string DataFolder::AnalyticsDir(const std::string& appName) const {
    const std::string sep(1, static_cast<char>(platform::kPathSeparator));
    return m_path + sep + "TVLocal" + sep + appName + sep;
}

void DataFolder::RemoveAnalyticsFolders() const {
    const fs::path analytics = Utf8Path(m_path) / "TVLocal";
    std::error_code ec;
    for (const std::string& app : m_appNames) fs::remove_all(analytics / Utf8Path(app), ec);
    // Using the error_code overloads means missing folders do not throw, and a TVLocal still
    // holding other apps' folders is kept.
    fs::remove(analytics, ec);  // only when empty
}

}  // namespace testsupport
