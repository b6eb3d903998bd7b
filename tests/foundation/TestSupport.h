#pragma once
// Shared fixtures for the foundation tests: a private temporary folder that
// HOME and the XDG variables point into, and small file helpers.
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <sstream>
#include <string>

namespace testsupport {

namespace fs = std::filesystem;

inline fs::path MakeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "zxtest-XXXXXX").string();
    const char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return fs::path(made);
}

// A path as the wide text the product uses (UTF-8 on disk, any locale).
inline std::wstring W(const fs::path& p) { return platform::Utf8ToWide(p.string()); }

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

// Points HOME, XDG_* and TMPDIR into a fresh folder for the test's lifetime.
class IsolatedHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : kVariables) {
            const char* v = std::getenv(var);
            saved_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
        }
        root = MakeTempDir();
        fs::create_directories(root / "home");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("TMPDIR", root.c_str(), 1);
        ::unsetenv("APPDATA");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
        for (const auto& [var, value] : saved_) {
            if (value) ::setenv(var, value->c_str(), 1);
            else ::unsetenv(var);
        }
    }
    fs::path root;

private:
    static constexpr const char* kVariables[] = {"HOME",   "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_RUNTIME_DIR",
                                                 "TMPDIR", "APPDATA",         "DISPLAY",         "WAYLAND_DISPLAY",
                                                 "ZX_DISPLAY"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
