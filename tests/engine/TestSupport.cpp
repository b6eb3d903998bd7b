#include "TestSupport.h"

#include "EventRecorder.h"
#include "platform/Text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace enginetest {

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.code << ", " << e.value << ", \"" << platform::WideToUtf8(e.text) << "\"}";
}

std::string Describe(const std::vector<Event>& events) {
    std::ostringstream out;
    for (const Event& e : events) out << e << "\n";
    return out.str();
}

TempDir::TempDir(const std::string& label) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zx-" + label + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

PrivateHome::PrivateHome(const std::string& root) {
    const std::pair<const char*, std::string> vars[] = {
        {"HOME", root + "/home"},
        {"XDG_CONFIG_HOME", root + "/home/.config"},
        {"XDG_DATA_HOME", root + "/home/.local/share"},
        {"XDG_RUNTIME_DIR", root + "/runtime"},
    };
    for (const auto& [name, value] : vars) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old != nullptr, old ? old : ""});
        fs::create_directories(value);
        ::setenv(name, value.c_str(), 1);
    }
    ::chmod((root + "/runtime").c_str(), 0700);
}

PrivateHome::~PrivateHome() {
    for (const Saved& s : m_saved) {
        if (s.had) ::setenv(s.name.c_str(), s.value.c_str(), 1);
        else ::unsetenv(s.name.c_str());
    }
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) { ::setenv(name, value.c_str(), 1); }

ScopedEnv::~ScopedEnv() { ::unsetenv(m_name); }

int OpenDescriptorCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

int ThreadCount() {
    // A sanitizer runtime starts a helper thread when the first thread is
    // created; make that happen before anything is counted.
    static const bool settled = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)settled;
    // A joined thread can stay listed for a moment after join returns (the
    // kernel wakes the joiner before it has released the task): count until
    // two readings a few milliseconds apart agree.
    auto count = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    int n = count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int again = count();
        if (again == n) break;
        n = again;
    }
    return n;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool FinishesWithin(std::chrono::seconds timeout, const std::function<void()>& work,
                    const std::function<void()>& onTimeout) {
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread helper(std::move(task));
    if (done.wait_for(timeout) == std::future_status::ready) {
        helper.join();
        return true;
    }
    onTimeout();
    if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready) helper.join();
    else helper.detach();  // still stuck: the test has failed anyway
    return false;
}

std::wstring Wide(const std::string& utf8) { return platform::Utf8ToWide(utf8); }
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

}  // namespace enginetest
