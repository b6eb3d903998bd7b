#pragma once
// A tracker against the loopback endpoint, with a private data folder
// ($XDG_DATA_HOME), no display and a fixed locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "analytics/tracker/TvTrackerImpl.h"
#include "CollectorServer.h"
#include "TestSupport.h"

namespace testsupport {

class TrackerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        unsetenv("DISPLAY");
        setenv("LANG", "zh_CN.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }

    tarvo::tracking::TrackerConfig InstallerConfig() const {
        tarvo::tracking::TrackerConfig c;
        c.appName = "ZXZaduvEzerir.downloader";
        c.appVersion = "1.7.9";
        c.appStore = "installer.exe";
        c.dlAppId = "ZXZaduvEzerir";
        c.serverUrl = server.CollectUrl();
        return c;
    }

    std::unique_ptr<tarvo::tracking::TvTrackerImpl> StartTracker() {
        auto tracker = std::make_unique<tarvo::tracking::TvTrackerImpl>(InstallerConfig());
        tracker->init();
        return tracker;
    }

    std::string AnalyticsDir() const { return data.path() + "/TVLocal/ZXZaduvEzerir.downloader/"; }
    std::string IdentityFile() const { return AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini"; }

    CollectorServer server;
    TempFolder data;
};

}  // namespace testsupport
