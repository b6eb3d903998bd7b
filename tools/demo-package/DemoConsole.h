#pragma once
// What the demo package and uninstaller share: their switches, the status
// lines they print and the misbehaviours a test can ask of them.
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace demo {

// Switches in the installer's style. "/D=" and "_?=" come last and take the
// rest of the command line, spaces included, as the installer passes them
// unquoted.
struct Switches {
    bool silent = false;   // "/S"
    bool console = false;  // "-console=show"
    std::string version;   // "-version="
    std::string adminAct;  // "-adminact="
    std::string authorizationAct;
    bool desktopShortcut = false;  // "-dsc=true"
    bool quickLaunch = false;      // "-ssc=true"
    std::string instDir;           // "-instdir="
    std::string slashD;            // "/D="
    std::string uninstallDir;      // "_?="
};
// `arguments` as CommandLineArguments gives them, the program first.
Switches ParseSwitches(const std::vector<std::string>& arguments);

// The program's arguments in UTF-8, split from the wide command line: the
// narrow argv of a Windows program is in the ANSI code page and loses a
// Chinese folder name.
std::vector<std::string> CommandLineArguments();

// Misbehaviours, read from an environment variable as a comma-separated list:
// fail, error, crash, garbage, flood, longline, cp936, linger, silent, override, quick.
std::set<std::string> ReadModes(const char* variable);

// Status lines on standard output, each written and flushed on its own and
// followed by a short pause, so that the runner, which reads at most one
// block per 100 ms, sees them in separate reads. A failed write (the reader
// is gone) is ignored: the installation goes on silently.
class Console {
public:
    Console(bool enabled, bool quick);
    void Line(const std::string& line);  // adds "\n"
    void Raw(const std::string& bytes);  // written as is, no pause
    void Progress(double fraction);
    void Pause(std::chrono::milliseconds extra = std::chrono::milliseconds(0)) const;
    bool enabled() const { return m_enabled; }

private:
    bool m_enabled;
    std::chrono::milliseconds m_pause;
};

// Writes `megabytes` MiB of lines that no runner knows.
void Flood(Console& console, int megabytes);
// Writes bytes that are no text at all: zero bytes, broken UTF-8.
void Garbage(Console& console);

// Name of the list of installed files, inside the installation folder.
inline constexpr char kManifestName[] = "install.lst";
inline constexpr char kProductExe[] = "ZXZaduvEzerirsion.exe";
inline constexpr char kUninstallerName[] = "uninst.ep";
inline constexpr char kDisplayName[] = "Zorvix视频转换器";

}  // namespace demo
