#include "DemoConsole.h"

#include "platform/Folders.h"
#include "platform/Text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace demo {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void WriteAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;  // the reader is gone: keep installing, silently
        done += static_cast<size_t>(n);
    }
}

std::string Home() {
    const char* h = std::getenv("HOME");
    return h ? h : "";
}

}  // namespace

Switches ParseSwitches(int argc, char** argv) {
    Switches s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto rest = [&](size_t skip) {
            std::string value = a.substr(skip);
            for (int j = i + 1; j < argc; ++j) value += std::string(" ") + argv[j];
            i = argc;
            return value;
        };
        if (a == "/S") s.silent = true;
        else if (a == "-console=show") s.console = true;
        else if (StartsWith(a, "-version=")) s.version = a.substr(9);
        else if (StartsWith(a, "-adminact=")) s.adminAct = a.substr(10);
        else if (StartsWith(a, "-authorizationact=")) s.authorizationAct = a.substr(18);
        else if (StartsWith(a, "-dsc=")) s.desktopShortcut = a.substr(5) == "true";
        else if (StartsWith(a, "-ssc=")) s.quickLaunch = a.substr(5) == "true";
        else if (StartsWith(a, "-instdir=")) s.instDir = a.substr(9);
        else if (StartsWith(a, "/D=")) s.slashD = rest(3);
        else if (StartsWith(a, "_?=")) s.uninstallDir = rest(3);
        // Anything else (the configured extra arguments) is accepted and ignored.
    }
    return s;
}

std::set<std::string> ReadModes(const char* variable) {
    std::set<std::string> modes;
    const char* v = std::getenv(variable);
    if (!v) return modes;
    std::stringstream list(v);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (!item.empty()) modes.insert(item);
    }
    return modes;
}

Console::Console(bool enabled, bool quick)
    : m_enabled(enabled), m_pause(quick ? std::chrono::milliseconds(0) : std::chrono::milliseconds(150)) {}

void Console::Line(const std::string& line) {
    if (!m_enabled) return;
    WriteAll(line + "\n");
    Pause();
}

void Console::Raw(const std::string& bytes) {
    if (m_enabled) WriteAll(bytes);
}

void Console::Progress(double fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "Progress=%.2f", fraction);
    Line(text);
}

void Console::Pause(std::chrono::milliseconds extra) const {
    std::this_thread::sleep_for(m_pause + extra);
}

void Flood(Console& console, int megabytes) {
    std::string line = "Detail=" + std::string(120, '.') + "\n";
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += line;
    const size_t total = static_cast<size_t>(megabytes) * 1024 * 1024;
    for (size_t written = 0; written < total; written += chunk.size()) console.Raw(chunk);
}

void Garbage(Console& console) {
    std::string junk;
    uint32_t x = 2463534242u;
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        junk.push_back(static_cast<char>(x & 0xFF));
    }
    junk += std::string("\0\xff\xfe\xc3(\n", 6);
    console.Raw(junk);
    console.Pause();
}

std::string DesktopEntryPath() {
    return platform::WideToUtf8(platform::GetSpecialFolder(platform::SpecialFolder::Desktop)) + "/ZXZaduvEzerir.desktop";
}

std::string ApplicationsEntryPath() {
    return platform::WideToUtf8(platform::GetSpecialFolder(platform::SpecialFolder::LocalAppData)) +
           "/applications/ZXZaduvEzerir.desktop";
}

std::string QuickLaunchLinkPath() { return Home() + "/.local/bin/ZXZaduvEzerir"; }

}  // namespace demo
