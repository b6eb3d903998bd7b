/*
 * Parses the installer-style switches and the comma-separated list of test misbehaviours, and
 * writes status lines to standard output through Console. Each Line is followed by a pause, which
 * quick mode sets to zero. Flood and Garbage push raw bytes through Console::Raw without the
 * per-line pause, and like every Console write they produce nothing when the console is disabled.
 */
#include "DemoConsole.h"

#include "platform/CommandLine.h"
#include "platform/StandardOutput.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace demo {
namespace {

// rfind starting at position 0 can only match at the start, so this is a prefix test that never
// scans the rest of the string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Line feeds go out as they are: the installer's runners read values up to
// the line feed, carriage return included, so a text-mode stream on Windows
// would add one to every path a package reports.
void WriteAll(const std::string& bytes) { (void)platform::WriteStandardOutput(bytes.data(), bytes.size()); }

}  // namespace

Switches ParseSwitches(const std::vector<std::string>& arguments) {
    Switches s;
    const size_t count = arguments.size();
    for (size_t i = 1; i < count; ++i) {
        const std::string& a = arguments[i];
        // Takes the rest of this argument after `skip` characters, adds every later argument
        // joined by single spaces, and sets i to count so the loop ends. For "/D=C:\Program"
        // "Files\X" the value is "C:\Program Files\X".
        auto rest = [&](size_t skip) {
            std::string value = a.substr(skip);
            for (size_t j = i + 1; j < count; ++j) value += " " + arguments[j];
            i = count;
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

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    for (const std::wstring& a : platform::SplitCommandLine(platform::GetCommandLine()))
        arguments.push_back(platform::WideToUtf8(a));
    return arguments;
}

std::set<std::string> ReadModes(const char* variable) {
    std::set<std::string> modes;
    const char* v = std::getenv(variable);
    if (!v) return modes;
    std::stringstream list(v);
    std::string item;
    // Empty items are skipped and duplicates collapse in the set, so "fail,,fail,quick" gives
    // {fail, quick}. An unset variable gives an empty set.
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
    // Two decimals, so the step 0.1 + 0.6 * 1/3 prints as "Progress=0.30".
    std::snprintf(text, sizeof text, "Progress=%.2f", fraction);
    Line(text);
}

void Console::Pause(std::chrono::milliseconds extra) const { std::this_thread::sleep_for(m_pause + extra); }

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
    // The explicit length of 6 keeps the zero byte, where the char-pointer constructor would stop.
    junk += std::string("\0\xff\xfe\xc3(\n", 6);
    console.Raw(junk);
    console.Pause();
}

}  // namespace demo
