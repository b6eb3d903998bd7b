#pragma once
// engine-cli run as a program against nginx serving the demo package, each
// test in a private folder with a private home.
#include "TestServers.h"
#include "TestSupport.h"
#include "utils/ChildProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

struct CliRun {
    uint32_t exitCode = 0;
    std::vector<std::string> lines;  // without their line ends ("\n", or "\r\n" on Windows)
};

inline CliRun RunCli(const std::wstring& arguments) {
    Utils::ChildProcess cli;
    cli.Launch(L"\"" + Wide(ZX_ENGINE_CLI) + L"\" " + arguments);
    std::string out;
    char buf[4096];
    for (long n; (n = cli.ReadStdout(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    CliRun run;
    run.exitCode = cli.Wait();
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

class EngineCliTest : public testing::Test {
protected:
    void SetUp() override {
        UnsetEnv("ZX_DEMO_PACKAGE_MODE");
        UnsetEnv("ZX_DEMO_UNINSTALL_MODE");
        ASSERT_TRUE(m_server.ok());
    }
    TempDir m_dir{"cli"};
    PrivateHome m_home{m_dir.path()};
    dltest::NginxServer m_server{m_dir / "nginx", CopyInto(m_dir.path(), ZX_DEMO_PACKAGE)};
};

}  // namespace enginetest
