/*
 * Implements the desktop shell actions on Linux: opening a file or program, asking for a folder,
 * and showing an error. Helper programs are found by searching PATH. ShellOpen starts a program
 * through a double fork so it is not the installer's child, and hands other targets to xdg-open.
 * The folder picker and the error box run zenity (or kdialog for the picker) as a ChildProcess.
 * The picker keeps the installer's messages pumping while it reads the chosen path from the
 * dialog's output.
 */
#include "platform/Shell.h"

#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/PipeWait.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Where a program of this name would be found on PATH; empty when nowhere.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // With no PATH set, the search uses /usr/bin and /bin.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= also visits the empty entry after a trailing colon; empty entries are skipped rather
    // than read as the current folder.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Starts argv detached (in its own session, reaped by an intermediate
// child at once) so that it outlives the installer and leaves no zombie.
bool SpawnDetached(const std::vector<std::string>& args, const std::string& workingDir) {
    // execve below does not search PATH, so args[0] must already be a path; ShellOpen passes
    // either the target itself or the xdg-open that FindProgram found.
    if (args.empty()) return false;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    // The pipe is created before forking so the grandchild inherits its write end.
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here on.
        ::setsid();
        // The grandchild is orphaned as soon as the middle process exits, so the installer never
        // has to wait for it.
        const pid_t child = ::fork();
        if (child == 0) {
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 0);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) ::_exit(127);
            ::execve(argv[0], argv.data(), environ);
            const char failed = 1;
            (void)::write(report[1], &failed, 1);
            ::_exit(127);
        }
        ::_exit(child < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    ::waitpid(middle, &status, 0);
    char failed = 0;
    // The exec closes the pipe (close-on-exec); a failed exec writes first.
    const bool execFailed = ::read(report[0], &failed, 1) == 1;
    ::close(report[0]);
    // read blocks until the grandchild has either exec'd (the pipe closes, read returns 0) or
    // written its failure byte.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !execFailed;
}

bool IsProgramFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

bool ShellOpen(const std::wstring& target, const std::wstring& workingDir) {
    if (target.empty()) return false;
    const std::string path = WideToUtf8(target);
    if (IsProgramFile(path)) {
        // A product the package installed arrives as a program; make sure it can run.
        struct stat st {};
        // The execute bit is added only when the owner lacks it and the effective user owns the
        // file; a failed chmod is ignored and the spawn is still tried.
        if (::stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IXUSR) && st.st_uid == ::geteuid())
            ::chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR);
        std::string folder = WideToUtf8(workingDir.empty() ? PathRemoveFileName(target) : workingDir);
        // If the program cannot be spawned, the target falls through to xdg-open.
        if (SpawnDetached({path}, folder)) return true;
    }
    const std::string opener = FindProgram("xdg-open");
    if (opener.empty()) return false;
    return SpawnDetached({opener, path}, {});
}

bool BrowseForFolder(WindowHandle owner, const std::wstring& title, std::wstring& chosen) {
    std::wstring commandLine;
    const std::string zenity = FindProgram("zenity");
    // kdialog is looked up only when zenity is not found.
    const std::string kdialog = zenity.empty() ? FindProgram("kdialog") : std::string();
    if (!zenity.empty()) {
        commandLine =
            QuoteArgument(Utf8ToWide(zenity)) + L" --file-selection --directory --title=" + QuoteArgument(title);
    } else if (!kdialog.empty()) {
        commandLine = QuoteArgument(Utf8ToWide(kdialog)) + L" --getexistingdirectory . --title " + QuoteArgument(title);
    } else {
        return false;
    }
    ChildProcess dialog;
    int error = 0;
    if (!dialog.Start(commandLine, error)) return false;
    dialog.CloseStdin();
    // The owner takes no input while the dialog is open, and it is re-enabled afterwards only when
    // this call returned false.
    const bool wasDisabled = owner && EnableNativeWindow(owner, false);
    std::string output;
    char buffer[1024];
    // The installer's windows keep painting while the dialog is open.
    bool quit = false;
    int errorFd = dialog.stderrFd();  // drained so the dialog never blocks on it
    while (true) {
        if (!PumpPendingMessages()) quit = true;
        // Waits up to 30 ms; bit 1 of the result marks stdout readable and bit 2 marks stderr
        // readable.
        const int ready = WaitReadable(dialog.stdoutFd(), errorFd, 30);
        // At the end of stderr, or on a read error, the descriptor becomes -1 so it is no longer
        // waited on.
        if ((ready & 2) && ReadPipe(errorFd, buffer, sizeof buffer) <= 0) errorFd = -1;
        if (ready & 1) {
            // End of stdout or a read error ends the loop: the dialog has printed its answer or
            // exited.
            const long n = ReadPipe(dialog.stdoutFd(), buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<size_t>(n));
            else break;
        }
        if (quit) break;
    }
    const uint32_t status = dialog.Wait();
    if (owner && !wasDisabled) EnableNativeWindow(owner, true);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    // A cancelled dialog gives a non-zero status or no output, and in either case chosen is left
    // untouched.
    if (status != 0 || output.empty()) return false;
    chosen = Utf8ToWide(output);
    return true;
}

void ShowErrorMessage(const std::wstring& text, const std::wstring& caption) {
    // The message always reaches standard error first, so it is seen even without a display or
    // zenity.
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
    std::fflush(stderr);
    if (!HasDisplay()) return;
    const std::string zenity = FindProgram("zenity");
    if (zenity.empty()) return;
    ChildProcess dialog;
    int error = 0;
    const std::wstring commandLine = QuoteArgument(Utf8ToWide(zenity)) + L" --error --no-wrap --title=" +
                                     QuoteArgument(caption) + L" --text=" + QuoteArgument(text);
    if (dialog.Start(commandLine, error)) {
        dialog.CloseStdin();
        dialog.Wait();
    }
}

}  // namespace platform
