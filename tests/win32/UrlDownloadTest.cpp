// The system's URL download service with our bind-status callback, against
// the fault-injecting loopback server (started on the Linux side through the
// test-server broker): progress, abort from the callback, HTTP failures,
// redirects and stalls, and a file that appears only when it is complete.
#include "Win32TestSupport.h"

#include "TestServers.h"
#include "platform/UrlDownload.h"

#include <memory>
#include <vector>

namespace {

using win32test::ReadFileBytes;
using win32test::TempFolder;
using win32test::WriteFileBytes;

// Large enough that, at the throttled rates below, a transfer takes seconds and yields several
// progress notifications.
constexpr size_t kPackageSize = 300000;

struct Progress {
    uint32_t progress, maximum, status;
};

// Counts every callback and records each progress notification. With abortOnData or throwOnData
// set, it stops the transfer at the first notification with progress above zero, either by
// returning kE_ABORT or by throwing.
class Recorder final : public platform::BindStatusCallback {
public:
    platform::HResult OnStartBinding() override {
        ++starts;
        return platform::kS_OK;
    }
    platform::HResult OnProgress(uint32_t progress, uint32_t maximum, uint32_t status, const wchar_t*) override {
        events.push_back({progress, maximum, status});
        if (abortOnData && progress > 0) return platform::kE_ABORT;
        if (throwOnData && progress > 0) throw std::runtime_error("a callback that throws");
        return platform::kS_OK;
    }
    platform::HResult OnStopBinding(platform::HResult result, const wchar_t*) override {
        ++stops;
        stopResult = result;
        return platform::kS_OK;
    }
    platform::HResult GetBindInfo(uint32_t*, platform::BindInfo* info) override {
        ++bindInfos;
        if (info) info->codePage = 65001;
        return platform::kS_OK;
    }

    bool abortOnData = false;
    bool throwOnData = false;
    int starts = 0, stops = 0, bindInfos = 0;
    // Starts at 1 rather than an expected result, so the equality checks below show that
    // OnStopBinding stored a result.
    platform::HResult stopResult = 1;
    std::vector<Progress> events;
};

class UrlDownload : public ::testing::Test {
protected:
    // Each test gets a fresh server folder holding a seeded random package, which is read back as
    // the reference bytes. The test is skipped, not failed, when no loopback server can be
    // reached.
    void SetUp() override {
        m_root = m_serverDir / "files";
        ASSERT_TRUE(::CreateDirectoryA(m_root.c_str(), nullptr));
        dltest::WriteRandomFile(m_root + "/package.bin", kPackageSize, 7);
        m_package = ReadFileBytes(platform::Utf8ToWide(m_root + "/package.bin"));
        ASSERT_EQ(m_package.size(), kPackageSize);
        m_server = std::make_unique<dltest::FaultServer>(m_root);
        if (!m_server->ok())
            GTEST_SKIP() << "no loopback test server: run these tests through scripts/wine-ctest.sh, which starts the "
                            "server broker and sets ZX_TEST_BROKER";
    }

    // Server URLs come back as UTF-8 and are widened for the download call.
    std::wstring Url(const std::string& path) const { return platform::Utf8ToWide(m_server->Url(path)); }

    dltest::TempDir m_serverDir;
    std::string m_root;
    std::string m_package;
    std::unique_ptr<dltest::FaultServer> m_server;
    TempFolder m_local;  // the download target's folder, with Chinese in its name
};

TEST_F(UrlDownload, DownloadsWithProgressIntoAChinesePathThroughRedirects) {
    const std::wstring target = m_local / L"安装包 1.exe";
    Recorder recorder;
    // Slow enough for several progress notifications.
    const platform::HResult result =
        platform::URLDownloadToFile(Url("/r/2/pkg/package.bin?rate=400000"), target, &recorder);
    ASSERT_EQ(result, platform::kS_OK) << std::hex << result;
    EXPECT_EQ(ReadFileBytes(target), m_package);
    // Success must leave only the target: no file named as the target plus ".urldl" may remain.
    EXPECT_EQ(::GetFileAttributesW((target + L".urldl").c_str()), INVALID_FILE_ATTRIBUTES) << "no side file is left";
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_GE(recorder.bindInfos, 1);
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_EQ(recorder.stopResult, platform::kS_OK);

    // Progress against the full size only grows and reaches the end.
    std::vector<Progress> sized;
    // Notifications whose maximum is not the full size are dropped. At least two must remain, none
    // may go backwards, and the last must equal the 300000 bytes.
    for (const Progress& p : recorder.events)
        if (p.maximum == kPackageSize) sized.push_back(p);
    ASSERT_GE(sized.size(), 2u) << recorder.events.size() << " notifications in all";
    for (size_t i = 1; i < sized.size(); ++i) EXPECT_GE(sized[i].progress, sized[i - 1].progress);
    EXPECT_EQ(sized.back().progress, kPackageSize);
}

TEST_F(UrlDownload, AnAbortFromTheCallbackEndsTheTransferWithoutAFile) {
    const std::wstring target = m_local / L"aborted.exe";
    // The transfer is stopped once by a returned kE_ABORT and once by an exception from the
    // callback. Both must end in kE_ABORT, report it to OnStopBinding and return well before the
    // six seconds a full transfer needs. Neither the target nor its side file may be left.
    for (bool throwing : {false, true}) {
        Recorder recorder;
        recorder.abortOnData = !throwing;
        recorder.throwOnData = throwing;
        const DWORD start = ::GetTickCount();
        // At 50 kB/s the whole file would take six seconds.
        const platform::HResult result = platform::URLDownloadToFile(Url("/package.bin?rate=50000"), target, &recorder);
        EXPECT_EQ(result, platform::kE_ABORT) << std::hex << result << (throwing ? " (throwing callback)" : "");
        EXPECT_LT(::GetTickCount() - start, 5000u);
        EXPECT_EQ(::GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(::GetFileAttributesW((target + L".urldl").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(recorder.stopResult, platform::kE_ABORT);
    }
}

TEST_F(UrlDownload, HttpFailuresAreErrorsAndLeaveAnExistingFileAlone) {
    const std::wstring target = m_local / L"existing.exe";
    struct Case {
        std::string path;
        platform::HResult expected;
    } cases[] = {
        {"/missing.bin", platform::kINET_E_RESOURCE_NOT_FOUND},
        {"/package.bin?get_status=410", platform::kINET_E_RESOURCE_NOT_FOUND},
        {"/package.bin?get_status=500", platform::kINET_E_DOWNLOAD_FAILURE},
        {"/package.bin?get_status=403", platform::kINET_E_DOWNLOAD_FAILURE},
    };
    // The target is reset to "old" before each case, so any write by a failed download would show;
    // each error must also reach OnStopBinding.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(target, "old"));
        Recorder recorder;
        const platform::HResult result = platform::URLDownloadToFile(Url(c.path), target, &recorder);
        EXPECT_EQ(result, c.expected) << c.path << " gave " << std::hex << result;
        EXPECT_EQ(ReadFileBytes(target), "old") << c.path;
        EXPECT_EQ(recorder.stopResult, result) << c.path;
    }
    // No server at all: a failure too, and no callback is needed.
    const platform::HResult refused = platform::URLDownloadToFile(L"http://127.0.0.1:9/package.bin", target, nullptr);
    // With nothing answering at that address, any negative result counts, and a null callback must
    // be accepted.
    EXPECT_LT(refused, 0) << std::hex << refused;
    EXPECT_EQ(ReadFileBytes(target), "old");
}

TEST_F(UrlDownload, AStalledTransferIsAbortedAfterTheStallTime) {
    const std::wstring target = m_local / L"stalled.exe";
    Recorder recorder;
    platform::UrlDownloadOptions options;
    // With a two-second stall limit against a server asked to stall, the call must end in the
    // connection-timeout error. It must take at least 1.5 seconds, which leaves room for
    // GetTickCount's coarse steps, finish well before 20 seconds, and leave no target file.
    options.stallSeconds = 2;
    const DWORD start = ::GetTickCount();
    const platform::HResult result =
        platform::URLDownloadToFile(Url("/package.bin?stall=60&stall_at=20000"), target, &recorder, options);
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_EQ(result, platform::kINET_E_CONNECTION_TIMEOUT) << std::hex << result;
    EXPECT_GE(elapsed, 1500u);
    EXPECT_LT(elapsed, 20000u);
    EXPECT_EQ(::GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
