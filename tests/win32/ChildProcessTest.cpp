// CreateProcessW with redirected pipes and the Windows quoting: a program in
// a folder with spaces and Chinese characters gets back, through both ways a
// Windows program splits its command line, exactly the arguments that
// JoinCommandLine quoted.
#include "Win32TestSupport.h"

#include "platform/CommandLine.h"

#include <vector>

namespace {

using win32test::HelperProgram;
using win32test::ReadAllOutput;
using win32test::TempFolder;

// The child's two argument lists (see echo_args.cpp).
struct SeenArguments {
    std::vector<std::wstring> crt, shell;
};

SeenArguments Parse(const std::string& output) {
    SeenArguments seen;
    std::vector<std::wstring>* into = nullptr;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\0', start);
        if (end == std::string::npos) break;
        const std::wstring item = platform::Utf8ToWide(output.substr(start, end - start));
        if (!into && item == L"crt") into = &seen.crt;
        else if (into == &seen.crt && item == L"shell") into = &seen.shell;
        else if (into) into->push_back(item);
        start = end + 1;
    }
    return seen;
}

TEST(ChildProcess, QuotedArgumentsArriveUnchangedInAChinesePathWithSpaces) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::wstring program = folder / L"回显 程序 (x86).exe";
    ASSERT_TRUE(::CopyFileW(HelperProgram(L"zx_win32_echo_args.exe").c_str(), program.c_str(), FALSE));

    const std::vector<std::wstring> arguments = {
        program,
        L"/S",
        L"with space",
        L"中文 参数",
        L"-instdir=C:\\Program Files\\Zorvix视频转换器",
        L"quote\"inside",
        L"trailing backslash\\",
        L"C:\\ends\\in\\\\",
        L"back\\\\slashes\\\"and quote",
        L"",
        L"tab\there",
        L"\"",
        L"_?=D:\\安装 目录",
    };
    const std::wstring commandLine = platform::JoinCommandLine(arguments);
    platform::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start(commandLine, error)) << "error " << error;
    const SeenArguments seen = Parse(ReadAllOutput(child));
    EXPECT_EQ(child.Wait(), static_cast<uint32_t>(arguments.size() - 1));
    EXPECT_EQ(seen.crt, arguments);
    EXPECT_EQ(seen.shell, arguments);
    // Our own splitter reads the line the same way.
    EXPECT_EQ(platform::SplitCommandLine(commandLine), arguments);
}

TEST(ChildProcess, PipesCarryInputOutputAndErrorAndTheExitCodeWaitsForTheEnd) {
    platform::ChildProcess child;
    int error = 0;
    ASSERT_TRUE(child.Start(
        platform::JoinCommandLine({HelperProgram(L"zx_win32_echo_args.exe"), L"--wait-stdin", L"x"}), error));
    EXPECT_GT(child.pid(), 0);
    // Nothing ends the child until its input does.
    ::Sleep(200);
    EXPECT_EQ(child.ExitCode(), platform::kStillActive);
    ASSERT_TRUE(platform::WaitReadable(child.stdoutFd(), 5000));
    EXPECT_FALSE(platform::WaitReadable(child.stderrFd(), 100)) << "standard error is silent while the child waits";
    child.CloseStdin();
    ASSERT_TRUE(platform::WaitReadable(child.stderrFd(), 10000));
    char buffer[16] = {};
    EXPECT_EQ(platform::ReadPipe(child.stderrFd(), buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "bye");
    EXPECT_EQ(child.Wait(), 2u);
    EXPECT_EQ(child.ExitCode(), 2u);
    // The output is still there after the end, then the stream ends.
    const SeenArguments seen = Parse(ReadAllOutput(child));
    EXPECT_EQ(seen.crt.size(), 3u);
    child.Close();
    EXPECT_EQ(child.stdoutFd(), -1);
    EXPECT_EQ(child.ExitCode(), 2u) << "closing the pipes keeps what is known about the process";
}

TEST(ChildProcess, AMissingProgramIsAStartFailureWithTheSystemError) {
    TempFolder folder;
    platform::ChildProcess child;
    int error = 0;
    EXPECT_FALSE(child.Start(L"\"" + (folder / L"不存在.exe") + L"\" /S", error));
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(child.stdoutFd(), -1);
    EXPECT_FALSE(child.Start(L"   ", error));
}

}  // namespace
