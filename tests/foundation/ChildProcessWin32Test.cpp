// Child processes where Windows differs: an exit code keeps all 32 bits.
#include "TestSupport.h"

#include "utils/ChildProcess.h"

namespace {

TEST(ChildProcess, ExitCodesKeepAllTheirBits) {
    const struct {
        const wchar_t* code;
        uint32_t expected;
    } cases[] = {{L"-1", 0xFFFFFFFFu}, {L"74565", 74565u}, {L"256", 256u}};
    for (const auto& c : cases) {
        Utils::ChildProcess child;
        child.Launch(L"\"" ZX_TEST_CHILD_PATH "\" lines " + std::wstring(c.code));
        char buf[256];
        while (child.ReadStdout(buf, sizeof buf) > 0) {}
        EXPECT_EQ(child.Wait(), c.expected) << c.expected;
    }
}

}  // namespace
