#pragma once
// Shared fixtures for the foundation tests: a private temporary folder that
// the user's folders point into, the environment, small file helpers and the
// few facts in which the two targets differ (TestSupport.cpp).
#include "TempDir.h"
#include "TestEnvironment.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Environment variables and ending children: tests/support/TestEnvironment.h.
using testenv::GetEnv;
using testenv::KillProcess;
using testenv::RunToEnd;
using testenv::SetEnv;
using testenv::UnsetEnv;

namespace fs = std::filesystem;

// A fresh folder of its own under the system's temporary folder.
fs::path MakeTempDir();

// UTF-8 text as a path, and a path as UTF-8 or as the wide text the product
// uses, whatever the target's narrow code page.
inline fs::path U8Path(std::string_view utf8) { return testenv::Utf8Path(std::string(utf8)); }
inline std::string U8(const fs::path& p) { return testenv::Utf8(p); }
inline std::wstring W(const fs::path& p) { return platform::Utf8ToWide(U8(p)); }

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The environment of this process, which the children it starts inherit.
// Values are UTF-8.

// Ends a running child at once, as a kill from outside would.

// Descriptors (handles) this process holds open, to show none leak.
int OpenHandleCount();

// What the targets do differently, for the tests that see it.
struct TargetFacts {
    std::wstring osFamily;            // platform::GetOsVersionName().family
    uint32_t accessViolationExit;     // exit status of a child killed by a null store
    uint32_t minusOneExit;            // exit status of a child whose main returns -1
    std::wstring someAbsoluteFolder;  // an absolute folder path in the target's form
    unsigned ansiCodePage;            // what code page 0 stands for
};
const TargetFacts& Target();

// The folder that holds programs for everyone, as the system names it (the
// default install location of an administrator without APPDATA).
std::wstring SystemProgramsFolder();

// The state of the user that tests touch: the temporary folder, the per-user
// folders that follow the environment and the installer's record of the
// product under the current user. Points them into a private folder, or
// clears them, for the test's lifetime.
class IsolatedHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    fs::path root;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
