#pragma once
// The installer's analytics reports: thin adapters over the tracker that
// convert the installer's wide texts to UTF-8, attach the A/B group and
// call the tracker in the slot.
//
// Each function does nothing when analytics is disabled in the configuration
// or when no tracker exists (before start-up has made one, after shutdown,
// or when the command line enabled analytics that the INI file disabled):
// such reports are dropped. Any thread may call them; they hold no state and
// never throw.
#include <map>
#include <string>

namespace app {

// Wide key -> wide value. The only key used is "AB" (the A/B group).
using InstallerPropertyMap = std::map<std::wstring, std::wstring>;

// A "TvEventTask" with result Success.
void TrackInstallerTask(const std::wstring& taskName, float elapsedSeconds, const std::wstring& reason,
                        InstallerPropertyMap properties);
// A "TvEventClick" of type Button.
void TrackInstallerClick(InstallerPropertyMap properties, const std::wstring& clickName);
// The "TvEventView" of the progress page ("安装中").
void TrackInstallerView(InstallerPropertyMap properties);
// "AppCrashed" with the reason "崩溃"; sends everything queued when the
// crash task before it raised the pending counter.
void TrackInstallerCrash();

// Start-up step 5: fills the tracker configuration from InstallerConfig (the
// environment variable TARVO_ANALYTICS_URL, when set and not empty, names the
// collection endpoint), initialises a tracker (a failure is ignored and the
// tracker kept) and stores it, wrapped, in the slot.
void StartTracker();
// Start-up step 10: empties the slot; releasing the last owner destroys the
// tracker, which sends what is pending and stages the rest.
void StopTracker();

}  // namespace app
