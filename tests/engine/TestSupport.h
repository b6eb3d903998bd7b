#pragma once
// A private folder per test, the environment, the process's open handles and
// threads, and small files: what the engine tests need around the code they
// test, on both targets. Paths are UTF-8 text in the target's own form
// (separators included); they become std::filesystem paths only through
// Path(), because the Windows library reads a plain narrow string in the
// ANSI code page and loses a folder such as "安装 测试".
#include "TempDir.h"
#include "TestEnvironment.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

// Environment variables and ending children: tests/support/TestEnvironment.h.
using testenv::GetEnv;
using testenv::KillProcess;
using testenv::SetEnv;
using testenv::UnsetEnv;

// The separator the platform joins paths with ("\" on Windows).
extern const char kSeparator[];

std::filesystem::path Path(const std::string& utf8);
// `folder` and `relative` joined with kSeparator; "/" inside `relative`
// becomes kSeparator too.
std::string Join(const std::string& folder, const std::string& relative);

// A fresh folder (mode 0700) under $TMPDIR or /tmp, on Windows seen through
// drive Z: so that the servers on the Linux side reach it; removed on
// destruction.
class TempDir : public testenv::TempDir {
public:
    explicit TempDir(const std::string& label = "engine");
    std::string operator/(const std::string& relative) const { return Join(path(), relative); }
};

// The environment of this process, which the programs it starts inherit.
// Values are UTF-8.

// Points the per-user folders that the package and the engine write to into
// `root`, so that what they leave there stays private to the test: on Linux
// HOME, the XDG folders and the runtime folder (desktop entries, links, the
// temporary uninstaller copy), on Windows the temporary folder (the
// uninstaller copy). Restores the previous values on destruction.
class PrivateHome {
public:
    explicit PrivateHome(const std::string& root);
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// Sets an environment variable for the programs the test starts; unsets it
// on destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
};

// Descriptors (on Windows, handles) and threads of this process, to show
// that none leak.
int OpenDescriptorCount();
int ThreadCount();

// True where the system's URL download service (download type 2) keeps
// threads and connections of its own after a download, which a leak check
// must leave out: on Windows, where the service is the system's; not on
// Linux, where the platform layer builds it on libcurl.
bool SystemDownloadServiceKeepsState();

// Ends a running process at once, as a kill from outside would.

// Copies `file` into `folder` under its own name; returns the copy's path.
// A server is given a copy of a build output inside the test's folder:
// nginx's folder links to the file it serves, and when a Windows program
// deletes a Linux symbolic link, Wine deletes the link's target instead.
std::string CopyInto(const std::string& folder, const std::string& file);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Runs `work` on a helper thread; false when it is not done within
// `timeout` (the helper is then left running and `onTimeout` is called to
// unblock it, e.g. by killing a child process).
bool FinishesWithin(std::chrono::seconds timeout, const std::function<void()>& work,
                    const std::function<void()>& onTimeout);

std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& text);

}  // namespace enginetest
