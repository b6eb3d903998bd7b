#pragma once
// A private folder per test, the process's open descriptors and threads, and
// small files: what the engine tests need around the code they test.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

// A fresh folder (mode 0700) under $TMPDIR or /tmp; removed on destruction.
class TempDir {
public:
    explicit TempDir(const std::string& label = "engine");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Points HOME, the XDG folders and the runtime folder into `root`, so that
// desktop entries, links and the temporary uninstaller copy stay private to
// the test; restores the previous values on destruction.
class PrivateHome {
public:
    explicit PrivateHome(const std::string& root);
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    struct Saved {
        std::string name;
        bool had = false;
        std::string value;
    };
    std::vector<Saved> m_saved;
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

int OpenDescriptorCount();
int ThreadCount();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// A /bin/sh script with the execute bit.
void WriteScript(const std::string& path, const std::string& body);
bool Exists(const std::string& path);

// Runs `work` on a helper thread; false when it is not done within
// `timeout` (the helper is then left running and `onTimeout` is called to
// unblock it, e.g. by killing a child process).
bool FinishesWithin(std::chrono::seconds timeout, const std::function<void()>& work,
                    const std::function<void()>& onTimeout);

std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& text);

}  // namespace enginetest
