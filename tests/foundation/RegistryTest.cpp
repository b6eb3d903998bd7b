#include "TestSupport.h"

#include "platform/KeyStore.h"
#include "utils/Registry.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace testsupport;

class Registry : public IsolatedHome {};

TEST_F(Registry, StringsAreStoredAsUtf16WithoutTerminator) {
    uint32_t type = 99;
    std::wstring text = L"unchanged";
    EXPECT_FALSE(Utils::ReadRegString(L"InstallPath", type, text));
    EXPECT_EQ(text, L"unchanged");

    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", L"/opt/中"));
    const auto raw = platform::ReadUserValue(Utils::kProductRegistryKey, L"installpath");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, platform::kRegSz);
    const std::vector<uint8_t> expected{'/', 0, 'o', 0, 'p', 0, 't', 0, '/', 0, 0x2D, 0x4E};
    EXPECT_EQ(raw->data, expected);

    ASSERT_TRUE(Utils::ReadRegString(L"InstallPath", type, text));
    EXPECT_EQ(type, platform::kRegSz);
    EXPECT_EQ(text, L"/opt/中");
}

TEST_F(Registry, ReaderStopsAtAStoredTerminator) {
    ASSERT_TRUE(platform::CreateUserKey(Utils::kProductRegistryKey));
    platform::RegistryValue v{platform::kRegSz, {'a', 0, 0, 0, 'b', 0}};
    ASSERT_TRUE(platform::WriteUserValue(Utils::kProductRegistryKey, L"UnInstallEp", v));
    uint32_t type = 0;
    std::wstring text;
    ASSERT_TRUE(Utils::ReadRegString(L"UnInstallEp", type, text));
    EXPECT_EQ(text, L"a");
}

TEST_F(Registry, ConcurrentWritersNeverLeaveATornValue) {
    ASSERT_TRUE(platform::CreateUserKey(Utils::kProductRegistryKey));
    const std::wstring a(5000, L'a'), b(7000, L'b');
    std::vector<pid_t> children;
    for (const std::wstring* text : {&a, &b}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < 200; ++i)
                if (!Utils::WriteRegString(L"InstallPath", *text)) ::_exit(1);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (int i = 0; i < 300; ++i) {
        uint32_t type = 0;
        std::wstring text;
        if (Utils::ReadRegString(L"InstallPath", type, text)) {
            ASSERT_TRUE(text == a || text == b);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace
