/*
 * Tests for the file-backed user registry kept under the XDG config folder. `Utils::ReadRegString`
 * and `WriteRegString` act on the product key, while the platform calls read and write typed raw
 * values and create or test keys. The tests cover UTF-16LE storage with a terminator, readers that
 * stop at a stored terminator, and writes from forked processes that never tear a value. They also
 * check that value and subkey names never collide on disk and that any name survives a round trip.
 * `fork` and `waitpid` make this suite POSIX-only.
 */
#include "TestSupport.h"

#include "platform/KeyStore.h"
#include "utils/Registry.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace testsupport;

class Registry : public IsolatedHome {};

TEST_F(Registry, StringsAreStoredAsUtf16WithTheirTerminator) {
    uint32_t type = 99;
    std::wstring text = L"unchanged";
    // A failed read leaves the output text untouched.
    EXPECT_FALSE(Utils::ReadRegString(L"InstallPath", type, text));
    EXPECT_EQ(text, L"unchanged");

    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", L"/opt/中"));
    // Looked up in lowercase although written as `InstallPath`, so value names match
    // case-insensitively.
    const auto raw = platform::ReadUserValue(Utils::kProductRegistryKey, L"installpath");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, platform::kRegSz);
    // Each character is two little-endian bytes, so U+4E2D is `0x2D`, `0x4E`, and two zero bytes
    // form the terminator.
    const std::vector<uint8_t> expected{'/', 0, 'o', 0, 'p', 0, 't', 0, '/', 0, 0x2D, 0x4E, 0, 0};
    EXPECT_EQ(raw->data, expected);

    ASSERT_TRUE(Utils::ReadRegString(L"InstallPath", type, text));
    EXPECT_EQ(type, platform::kRegSz);
    EXPECT_EQ(text, L"/opt/中");
}

TEST_F(Registry, ReaderStopsAtAStoredTerminator) {
    ASSERT_TRUE(platform::CreateUserKey(Utils::kProductRegistryKey));
    // The data holds `'a'`, a UTF-16 null, then `'b'`, so the reader must return only `"a"`.
    platform::RegistryValue v{platform::kRegSz, {'a', 0, 0, 0, 'b', 0}};
    ASSERT_TRUE(platform::WriteUserValue(Utils::kProductRegistryKey, L"UnInstallEp", v));
    uint32_t type = 0;
    std::wstring text;
    ASSERT_TRUE(Utils::ReadRegString(L"UnInstallEp", type, text));
    EXPECT_EQ(text, L"a");
}

TEST_F(Registry, ConcurrentWritersNeverLeaveATornValue) {
    ASSERT_TRUE(platform::CreateUserKey(Utils::kProductRegistryKey));
    // The lengths differ, so a read mixing two writes could never equal either string.
    const std::wstring a(5000, L'a'), b(7000, L'b');
    std::vector<pid_t> children;
    for (const std::wstring* text : {&a, &b}) {
        const pid_t pid = ::fork();
        // Children leave by `_exit` to skip the test framework's teardown; status 1 reports a
        // failed write.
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
        // A read may fail before the first write lands; only a successful read must be whole.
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

// A value and a subkey of similar names must never share a file, whichever
// comes first; the store's own lock file must not be mistaken for either.
TEST_F(Registry, ValuesAndSubkeysOfSimilarNamesKeepTheirOwnContents) {
    struct Case {
        std::wstring value;
        std::wstring subkey;
    };
    // The names probe the `.val` suffix and the lock file name, including an empty value name.
    const std::vector<Case> cases = {
        {L"x", L"x.val"}, {L"Setup.val", L"setup.val.val"}, {L"", L".val"}, {L"lock", L".lock"}, {L".lock", L"lock"},
    };
    const auto text = [](const std::wstring& s) {
        std::vector<uint8_t> data;
        // Each character's low byte is kept, which is enough for the ASCII strings used.
        for (wchar_t c : s) data.push_back(static_cast<uint8_t>(c));
        return platform::RegistryValue{platform::kRegSz, data};
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const bool valueFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << platform::WideToUtf8(c.value) << " / " << platform::WideToUtf8(c.subkey)
                                            << (valueFirst ? " value first" : ""));
            // A fresh parent for each case and order keeps earlier files from affecting later
            // ones.
            const std::wstring parent = L"Software\\Pairs\\" + std::to_wstring(n++);
            const std::wstring child = parent + L"\\" + c.subkey;
            const auto writeValue = [&] { return platform::WriteUserValue(parent, c.value, text(L"outer")); };
            const auto writeChild = [&] {
                return platform::CreateUserKey(child) && platform::WriteUserValue(child, c.value, text(L"inner"));
            };
            ASSERT_TRUE(platform::CreateUserKey(parent));
            if (valueFirst) {
                ASSERT_TRUE(writeValue());
                ASSERT_TRUE(writeChild());
            } else {
                ASSERT_TRUE(writeChild());
                ASSERT_TRUE(writeValue());
            }
            EXPECT_TRUE(platform::UserKeyExists(child));
            const auto outer = platform::ReadUserValue(parent, c.value);
            const auto inner = platform::ReadUserValue(child, c.value);
            ASSERT_TRUE(outer && inner);
            EXPECT_EQ(outer->data, text(L"outer").data);
            EXPECT_EQ(inner->data, text(L"inner").data);
        }
    }
}

// Every name but "\\" is stored reversibly: names that a file system would
// merge, split or hide all keep a value of their own.
TEST_F(Registry, NamesThatFileNamesCannotCarryStayDistinct) {
    const std::wstring key = L"Software\\Names";
    ASSERT_TRUE(platform::CreateUserKey(key));
    // The names include an empty one, an embedded NUL, escape-like percent forms, a slash, dot
    // names, a newline and non-ASCII text, each given a one-byte DWORD equal to its index.
    const std::vector<std::wstring> names = {
        L"",      std::wstring(1, L'\0'),
        L"%00",   L"%",
        L"a/b",   L"a%2Fb",
        L".",     L"..",
        L"%2E",   L"x",
        L"x.val", L"x%2Eval",
        L"\n",    L"值.名",
    };
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(platform::WriteUserValue(key, names[i], {platform::kRegDword, {static_cast<uint8_t>(i)}}))
            << platform::WideToUtf8(names[i]);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto v = platform::ReadUserValue(key, names[i]);
        ASSERT_TRUE(v) << platform::WideToUtf8(names[i]);
        EXPECT_EQ(v->data, std::vector<uint8_t>{static_cast<uint8_t>(i)}) << platform::WideToUtf8(names[i]);
    }
    // Only value files and the lock were made: no name escaped into a path.
    size_t entries = 0;
    // The key's folder name is lowercase. Every entry must be a regular file, and the count is one
    // per name plus the lock.
    for (const auto& entry : fs::directory_iterator(root / "home/.config/registry/software/names")) {
        ++entries;
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    }
    EXPECT_EQ(entries, names.size() + 1);
}

}  // namespace
