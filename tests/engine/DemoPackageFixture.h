/*
 * Runs the installer and uninstaller runners against the built demo programs and hands back the
 * stage events each one reported. Each test gets its own temporary folder with a private home
 * inside it. SetUp records the open-descriptor count, which TearDown then requires again. SetUp
 * also clears both demo mode variables, so a test sees default behaviour unless it sets one.
 */
#pragma once
// The runners against the real demo package and uninstaller, each test in a
// private folder with a private home.
#include "StageEvents.h"
#include "TestSupport.h"
#include "download/CInstaller.h"
#include "download/CUnInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace enginetest {

using namespace stagetest;

class DemoPackageTest : public testing::Test {
protected:
    void SetUp() override {
        m_fds = OpenDescriptorCount();
        ASSERT_GT(m_fds, 0) << "handles cannot be counted here";
        UnsetEnv("ZX_DEMO_PACKAGE_MODE");
        UnsetEnv("ZX_DEMO_UNINSTALL_MODE");
    }
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), m_fds) << "handles leaked"; }

    std::vector<Event> Install(const std::string& folder, bool desktop, bool quickLaunch) {
        EventRecorder recorder;
        {
            // The package path is quoted so that folders with spaces stay one argument, and the
            // inner scope destroys the runner before the events are read.
            CInstaller runner(recorder.Callback(), L"\"" + Wide(ZX_DEMO_PACKAGE) + L"\"", Wide(folder));
            runner.SetSwitches(desktop, quickLaunch, false, false);
            runner.Start();
        }
        return recorder.Events();
    }

    // Runs a copy of the folder's uninstaller, as the orchestrator does.
    std::vector<Event> Uninstall(const std::string& uninstaller, const std::string& folder) {
        const std::string copy = m_dir / "ZXZaduvEzerir_un_asa.exe";
        std::filesystem::copy_file(Path(uninstaller), Path(copy), std::filesystem::copy_options::overwrite_existing);
        EventRecorder recorder;
        {
            CUnInstaller runner(recorder.Callback(), Wide(copy), Wide(folder));
            runner.Start();
        }
        return recorder.Events();
    }

    static size_t Count(const std::vector<Event>& events, int32_t code) {
        return static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.code == code; }));
    }

    // Must stay above m_home, which is built from its path, because members are constructed in
    // declaration order.
    TempDir m_dir{"demo"};
    PrivateHome m_home{m_dir.path()};
    int m_fds = 0;
};

}  // namespace enginetest
