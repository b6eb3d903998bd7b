// Child processes where only Linux has the behaviour: the execute bit of a
// downloaded program, and a death by a signal sent from outside.
#include "TestSupport.h"

#include "utils/ChildProcess.h"

namespace {

using namespace testsupport;

TEST(ChildProcess, GivesADownloadedProgramItsExecuteBit) {
    const fs::path dir = MakeTempDir();
    const fs::path script = dir / U8Path("package 中.exe");
    WriteFile(script, "#!/bin/sh\necho ran\n");
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    Utils::ChildProcess child;
    child.Launch(L"\"" + W(script) + L"\" /S");
    char buf[64];
    const long n = child.ReadStdout(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "ran\n");
    EXPECT_EQ(child.Wait(), 0u);
    fs::remove_all(dir);
}

TEST(ChildProcess, ASignalIsAnExitCodeNotAHang) {
    Utils::ChildProcess child;
    child.Launch(L"/bin/sh -c \"kill -SEGV $$\"");
    EXPECT_EQ(child.Wait(), 128u + 11u);
}

}  // namespace
