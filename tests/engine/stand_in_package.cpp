// A program that stands in for the package or the uninstaller in the runner
// tests, the same on every target. It follows the steps in the environment
// variable ZX_STAND_IN_SCRIPT, one per line, and then ends with 0:
//   out TEXT         writes TEXT to standard output (escapes \n \r \t \\ \xHH)
//   fill N C [TEXT]  writes TEXT (escapes as for out) and N bytes C to
//                    standard output in a single write
//   junk N           writes N pseudo-random bytes (zeros, broken UTF-8) to
//                    standard output
//   err N            writes N bytes to standard error
//   args KEY         writes "KEY=<argument>\n" (UTF-8) for every argument
//                    after the program
//   sleep MS
//   pid FILE         appends this process's id and "\n" to FILE
//   touch FILE       creates FILE
//   hold FILE        starts a copy of itself that keeps standard output open,
//                    appends its id to FILE and sleeps for two minutes
//   close            closes standard output
//   crash            stores through a null pointer
//   exit CODE        ends with CODE
// A step it does not know ends it with 3. Standard output goes out byte for
// byte, as a package speaks the status protocol. Arguments come from the
// command line in its Windows form, so that Chinese arguments arrive whole
// whatever the narrow code page.
#include "StandInHolder.h"

#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/StandardOutput.h"
#include "platform/Text.h"
#include "platform/ThreadInfo.h"
#include "tests/support/DeliberateCrash.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A failed write (the reader is gone) is ignored, as a package would.
void Out(const std::string& bytes) { (void)platform::WriteStandardOutput(bytes.data(), bytes.size()); }

void Err(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

std::string Junk(size_t count) {
    std::string bytes(count, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

void AppendLine(const std::string& path, const std::string& line) {
    platform::File file;
    if (file.Open(platform::Utf8ToWide(path), platform::File::Mode::Append)) file.Write(line.data(), line.size());
}

void Sleep(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main() {
    platform::IgnoreBrokenPipe();
    const std::vector<std::wstring> args = platform::SplitCommandLine(platform::GetCommandLine());
    if (args.size() == 3 && args[1] == L"--hold") {
        AppendLine(platform::WideToUtf8(args[2]), std::to_string(platform::CurrentProcessId()) + "\n");
        Sleep(120000);
        return 0;
    }

    const char* script = std::getenv("ZX_STAND_IN_SCRIPT");
    std::istringstream steps(script ? script : "");
    for (std::string line; std::getline(steps, line);) {
        const size_t space = line.find(' ');
        const std::string step = line.substr(0, space);
        const std::string operand = space == std::string::npos ? "" : line.substr(space + 1);
        std::istringstream words(operand);
        size_t count = 0;
        char c = 0;
        std::string text;
        if (step == "out") Out(Unescape(operand));
        else if (step == "fill" && words >> count >> c) {
            std::getline(words >> std::ws, text);
            Out(Unescape(text) + std::string(count, c));
        } else if (step == "junk" && words >> count) Out(Junk(count));
        else if (step == "err" && words >> count) Err(std::string(count, 'e'));
        else if (step == "args") {
            for (size_t i = 1; i < args.size(); ++i) Out(operand + "=" + platform::WideToUtf8(args[i]) + "\n");
        } else if (step == "sleep") Sleep(std::stol(operand));
        else if (step == "pid") AppendLine(operand, std::to_string(platform::CurrentProcessId()) + "\n");
        else if (step == "touch") AppendLine(operand, "");
        else if (step == "hold") {
            if (!standin::StartHolder(platform::GetModuleFileName(), platform::Utf8ToWide(operand))) return 4;
        } else if (step == "close") std::fclose(stdout);
        else if (step == "crash") StoreThroughNull();
        else if (step == "exit") return std::stoi(operand);
        else return 3;  // a step this program does not know: the test is wrong
    }
    return 0;
}
