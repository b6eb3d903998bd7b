#pragma once
// A tracker against the loopback endpoint, with a data folder of its own, and
// the locale and screen pinned where the target allows (TestSupport.h).
#include <gtest/gtest.h>

#include <memory>

#include "analytics/tracker/TvTrackerImpl.h"
#include "CollectorServer.h"
#include "TestSupport.h"

namespace testsupport {

class TrackerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ok()); }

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

    std::string AnalyticsDir() const { return data.AnalyticsDir("ZXZaduvEzerir.downloader"); }
    std::string IdentityFile() const { return AnalyticsDir() + "ZXZaduvEzerir.downloader_TVSConfigure.ini"; }

    CollectorServer server;
    DataFolder data{{"ZXZaduvEzerir.downloader"}};
    PinnedMachine machine;
};

}  // namespace testsupport
