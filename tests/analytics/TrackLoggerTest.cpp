// The tracker's log file: created when missing, never emptied, and reached
// through a wide path, so a folder named in Chinese opens on every target.
#include "analytics/tracker/NativeTrackLogger.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A UTF-8 path as the file system library takes it on both targets.
std::filesystem::path Fs(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(Fs(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TrackLogger, CreatedWhenMissingKeptWhenPresentInAnyFolderName) {
    testsupport::TempFolder temp;
    const std::string folder = temp.File("日志 文件夹");
    std::filesystem::create_directories(Fs(folder));

    const std::string missing = folder + "/track.log";
    {
        tarvo::tracking::NativeTrackLogger logger(missing);
        EXPECT_TRUE(logger.isOpen());
    }
    ASSERT_TRUE(std::filesystem::exists(Fs(missing))) << "the log file was not created";
    EXPECT_EQ(std::filesystem::file_size(Fs(missing)), 0u);

    const std::string present = folder + "/kept.log";
    std::ofstream(Fs(present), std::ios::binary) << "earlier lines\n";
    {
        tarvo::tracking::NativeTrackLogger logger(present);
        EXPECT_TRUE(logger.isOpen());
    }
    EXPECT_EQ(ReadAll(present), "earlier lines\n") << "opening the log emptied it";

    // A folder that does not exist leaves the logger closed.
    const tarvo::tracking::NativeTrackLogger nowhere(folder + "/no-such-folder/x.log");
    EXPECT_FALSE(nowhere.isOpen());
}

}  // namespace
