/*
 * Collects the machine's facts (OS name and version, resolved locale, primary screen size) and
 * turns them, with the tracker configuration, into the property set that every track record
 * carries. GatherMachineFacts supplies the MachineFacts that BuildPresetProperties reads.
 * BuildPresetProperties adds the user id only when one is known. BuildLocaleProperties produces
 * the three locale keys on its own, and the preset set merges them in.
 */
#include "analytics/tracker/PresetProperties.h"

#include "analytics/tracker/TvEnums.h"
#include "platform/Display.h"

namespace tarvo::tracking {

MachineFacts GatherMachineFacts(const std::string& configuredLocale) {
    MachineFacts facts;
    facts.os = GetOsNameAndVersion();
    facts.locale = ResolveLocale(configuredLocale);
    const platform::ScreenSize screen = platform::GetPrimaryScreenSize();
    facts.screenWidth = screen.width;
    facts.screenHeight = screen.height;
    return facts;
}

usage_analytics::PropertiesNode BuildLocaleProperties(const LocaleParts& locale) {
    usage_analytics::PropertiesNode p;
    // SetString is called for all three keys even when the parts are empty, as they are for an
    // unknown locale.
    p.SetString("tv_l10n_locale", locale.locale);
    p.SetString("tv_l10n_language", locale.language);
    p.SetString("tv_l10n_country", locale.country);
    return p;
}

usage_analytics::PropertiesNode BuildPresetProperties(const TrackerConfig& config, const MachineFacts& facts,
                                                      const std::string& userId) {
    usage_analytics::PropertiesNode p;
    // appName goes under both tv_app_id and $app_id; the OS name likewise goes under both
    // tv_app_platform and $os.
    p.SetString("tv_app_id", config.appName);
    p.SetString("$app_version", config.appVersion);
    p.SetString("$app_id", config.appName);
    p.SetString("tv_app_store", config.appStore);
    // EditionText raises TvException for an edition other than 0 or 1 (2 gives "Unknown edition
    // [2]!"), so no property set is returned.
    p.SetString("tv_edition", EditionText(config.edition));
    if (!config.dlAppId.empty()) p.SetString("tv_dlapp_id", config.dlAppId);
    if (!config.dlAppVersion.empty()) p.SetString("tv_dlapp_version", config.dlAppVersion);
    p.SetString("tv_app_platform", facts.os.name);
    p.SetString("tv_track_type", "Client");
    p.SetString("tv_sdk_version", "3.3.8");
    p.SetString("tv_sdk", "WindowsCPP");
    p.SetString("$os", facts.os.name);
    p.SetString("$os_version", facts.os.version);
    p.Merge(BuildLocaleProperties(facts.locale));
    p.SetInteger("$screen_height", facts.screenHeight);
    p.SetInteger("$screen_width", facts.screenWidth);
    // An empty user id leaves tv_user_id out instead of sending an empty value.
    if (!userId.empty()) p.SetString("tv_user_id", userId);
    return p;
}

}  // namespace tarvo::tracking
