// engine-cli: runs the download-install chain without a window and prints
// every event the window would receive, one per line, as it arrives:
//
//   code<TAB>value<TAB>text
//
// (value as "%g"; control characters in the text are written as \r, \n, \t or
// \xHH so that one event stays one line). Exits 0 when the chain ends with
// 2003, 1 when it ends with a failure, 2 on a usage error.
#include "download/CDownloadInstaller.h"
#include "platform/CommandLine.h"
#include "platform/Curl.h"
#include "platform/Text.h"
#include "utils/SystemChecks.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: engine-cli --url URL --dir DIR [--type N] [--uninstaller PATH]\n"
    "                  [--desktop true|false] [--quicklaunch true|false]\n";

struct Options {
    std::string url;
    std::string dir;
    int type = 1;
    std::string uninstaller;
    bool desktop = false;
    bool quickLaunch = false;
};

std::optional<bool> ParseBool(const std::string& v) {
    if (v == "true") return true;
    if (v == "false") return false;
    return std::nullopt;
}

// The arguments as UTF-8, taken from the wide command line: on Windows the
// narrow argv is in the ANSI code page and loses folder names outside it.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (const std::wstring& arg : platform::SplitCommandLine(platform::GetCommandLine()))
        args.push_back(platform::WideToUtf8(arg));
    return args;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o) {
    const size_t argc = args.size();
    for (size_t i = 1; i < argc; ++i) {
        const std::string& name = args[i];
        if (i + 1 >= argc) return false;
        const std::string& value = args[++i];
        if (name == "--url") o.url = value;
        else if (name == "--dir") o.dir = value;
        else if (name == "--uninstaller") o.uninstaller = value;
        else if (name == "--type") {
            char* end = nullptr;
            const long t = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0') return false;
            o.type = static_cast<int>(t);
        } else if (name == "--desktop" || name == "--quicklaunch") {
            const auto b = ParseBool(value);
            if (!b) return false;
            (name == "--desktop" ? o.desktop : o.quickLaunch) = *b;
        } else {
            return false;
        }
    }
    return !o.url.empty() && !o.dir.empty();
}

struct Event {
    int32_t code;
    double value;
    std::wstring text;
};

// Events arrive on the stage workers; the main thread prints them.
class EventQueue {
public:
    void Push(Event e) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(e));
        }
        m_ready.notify_one();
    }
    Event Pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_events.empty(); });
        Event e = std::move(m_events.front());
        m_events.pop_front();
        return e;
    }
    std::optional<Event> TryPop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_events.empty()) return std::nullopt;
        Event e = std::move(m_events.front());
        m_events.pop_front();
        return e;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Event> m_events;
};

std::string Escape(const std::wstring& text) {
    std::string out;
    for (char c : platform::WideToUtf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void Print(const Event& e) {
    std::printf("%d\t%g\t%s\n", e.code, e.value, Escape(e.text).c_str());
    std::fflush(stdout);
}

bool ConsoleUserIsAdmin() {
    std::wstring user;
    return Utils::GetConsoleUserName(user) && Utils::IsAdminUser(user);
}

}  // namespace

int main() {
    Options options;
    if (!ParseOptions(Arguments(), options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        std::fputs("engine-cli: the transfer library cannot start\n", stderr);
        return 1;
    }

    EventQueue queue;
    EngineSettings settings;
    settings.downloadType = options.type;
    auto engine = std::make_unique<CDownloadInstaller>(
        [&queue](int32_t code, double value, const std::wstring& text) {
            queue.Push({code, value, text});
        },
        InstallRequest{}, settings);
    InstallRequest request;
    request.url = platform::Utf8ToWide(options.url);
    request.uninstallerPath = platform::Utf8ToWide(options.uninstaller);
    request.installDir = platform::Utf8ToWide(options.dir);
    request.desktopShortcut = options.desktop;
    request.quickLaunch = options.quickLaunch;
    request.adminAct = ConsoleUserIsAdmin();
    request.authorizationAct = Utils::IsAdminToken();
    engine->SetParams(std::move(request));
    engine->Start();

    // The chain ends with 2003 (installed) or a failure: 2004, 1004, or an
    // uninstall failure before the download began.
    bool uninstalled = false;
    int exitCode = 1;
    for (;;) {
        const Event e = queue.Pop();
        Print(e);
        if (e.code == UNIST_CODE_SUCCESS) uninstalled = true;
        if (e.code == IST_CODE_SUCCESS) {
            exitCode = 0;
            break;
        }
        if (e.code == IST_CODE_FAIL || e.code == DL_CODE_FAIL ||
            (!uninstalled && (e.code == UNIST_CODE_FAIL || e.code == UNIST_CODE_ERROR)))
            break;
    }
    engine.reset();  // waits for the stage workers (and a package still running)
    while (auto e = queue.TryPop()) Print(*e);
    curl_global_cleanup();
    return exitCode;
}
