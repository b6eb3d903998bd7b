// Library-search hardening in a real process whose folder holds a foreign
// library under a system library's name and one of its own name: afterwards
// the preloaded libraries come from the system folder, and the folder of the
// program is no longer searched at all.
#include "Win32TestSupport.h"

#include "platform/CommandLine.h"

#include <map>

namespace {

using win32test::HelperProgram;
using win32test::ReadAllOutput;
using win32test::TempFolder;

std::map<std::string, std::string> RunChild(const std::wstring& program, const wchar_t* mode) {
    std::map<std::string, std::string> seen;
    platform::ChildProcess child;
    int error = 0;
    std::vector<std::wstring> arguments = {program};
    if (mode) arguments.push_back(mode);
    if (!child.Start(platform::JoinCommandLine(arguments), error)) return seen;
    const std::string output = ReadAllOutput(child);
    child.Wait();
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return seen;
}

std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

TEST(Hardening, PreloadsFromTheSystemFolderAndStopsSearchingTheProgramFolder) {
    TempFolder folder;
    const std::wstring program = folder / L"安装 程序.exe";
    ASSERT_TRUE(::CopyFileW(HelperProgram(L"zx_win32_hardening_child.exe").c_str(), program.c_str(), FALSE));
    const std::wstring fake = HelperProgram(L"zx_win32_fake_library.dll");
    ASSERT_TRUE(::CopyFileW(fake.c_str(), (folder / L"zx_win32_fake_library.dll").c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(fake.c_str(), (folder / L"version.dll").c_str(), FALSE));

    const auto plain = RunChild(program, nullptr);
    ASSERT_EQ(plain.count("fake"), 1u) << "the child did not run";
    EXPECT_EQ(plain.at("fake"), "loaded") << "without hardening the program's folder is searched";

    const auto hardened = RunChild(program, L"harden");
    EXPECT_EQ(hardened.at("fake"), "refused");
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::string systemFolder = Lower(platform::WideToUtf8(system)) + "\\";
    int preloaded = 0;
    for (const auto& [name, path] : hardened) {
        if (name == "fake" || path == "-") continue;  // a library this system does not have
        ++preloaded;
        EXPECT_EQ(Lower(path).rfind(systemFolder, 0), 0u) << name << " came from " << path;
    }
    EXPECT_GE(preloaded, 7) << "version.dll, ws2_32.dll ... exist on every system";
    EXPECT_NE(hardened.at("version.dll"), "-");
}

}  // namespace
