// The real registry under HKEY_CURRENT_USER: strings are stored as UTF-16
// code units without a terminator, other programs' values are read as they
// are, and a missing key or value is reported as missing.
#include "Win32TestSupport.h"

#include "platform/KeyStore.h"

namespace {

// The text's UTF-16 code units. The memory just after them holds a null
// character: the case in which the system, left alone, would store a
// terminator along with the data.
std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.resize(bytes.size() - 2);  // keeps the nulls in the capacity
    return bytes;
}

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = L"Software\\ZxWin32Tests";
        m_key = m_parent + L"\\Run " + std::to_wstring(::GetCurrentProcessId()) + L" 中文";
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, m_parent.c_str());  // only when no other run left one
    }
    // The value as the system itself reads it: type and exact bytes.
    bool SystemRead(const std::wstring& name, DWORD& type, std::vector<uint8_t>& bytes) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
        DWORD size = 0;
        LONG r = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        bytes.assign(size, 0);
        if (r == ERROR_SUCCESS) r = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size);
        ::RegCloseKey(key);
        return r == ERROR_SUCCESS;
    }

    std::wstring m_parent, m_key;
};

TEST_F(Registry, ValuesKeepTheirTypeAndExactBytes) {
    ASSERT_TRUE(platform::CreateUserKey(m_key));
    EXPECT_TRUE(platform::UserKeyExists(m_key));
    struct Case {
        std::wstring name;
        platform::RegistryValue value;
    } cases[] = {
        {L"InstallPath", {platform::kRegSz, Utf16Bytes(L"C:\\Program Files\\Zorvix视频转换器")}},
        {L"UnInstallEp", {platform::kRegSz, Utf16Bytes(L"D:\\软件 目录\\uninst.ep")}},
        {L"Empty", {platform::kRegSz, {}}},
        {L"Count", {platform::kRegDword, {0x2A, 0, 0, 0}}},
        {L"值名", {platform::kRegSz, Utf16Bytes(L"\U0001F600 astral")}},
    };
    for (const auto& c : cases) ASSERT_TRUE(platform::WriteUserValue(m_key, c.name, c.value));
    for (const auto& c : cases) {
        const std::string label = platform::WideToUtf8(c.name);
        DWORD type = 0;
        std::vector<uint8_t> stored;
        ASSERT_TRUE(SystemRead(c.name, type, stored)) << label;
        EXPECT_EQ(type, c.value.type) << label;
        EXPECT_EQ(stored, c.value.data) << label << ": no terminator is added";
        const auto read = platform::ReadUserValue(m_key, c.name);
        ASSERT_TRUE(read.has_value()) << label;
        EXPECT_EQ(read->type, c.value.type) << label;
        EXPECT_EQ(read->data, c.value.data) << label;
    }
    // Names are case-insensitive, as the registry's are.
    const auto folded = platform::ReadUserValue(m_key, L"installpath");
    ASSERT_TRUE(folded.has_value());
    EXPECT_EQ(folded->data, cases[0].value.data);
}

TEST_F(Registry, AValueWrittenByAnotherProgramIsReadWithItsTerminator) {
    ASSERT_TRUE(platform::CreateUserKey(m_key));
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const wchar_t text[] = L"C:\\旧版本";
    ASSERT_EQ(::RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    const auto read = platform::ReadUserValue(m_key, L"InstallPath");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->type, platform::kRegSz);
    std::vector<uint8_t> expected = Utf16Bytes(L"C:\\旧版本");
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(read->data, expected);
}

TEST_F(Registry, AMissingKeyOrValueIsReportedAndNothingIsCreated) {
    EXPECT_FALSE(platform::UserKeyExists(m_key));
    EXPECT_FALSE(platform::ReadUserValue(m_key, L"InstallPath").has_value());
    EXPECT_FALSE(platform::WriteUserValue(m_key, L"InstallPath", {platform::kRegSz, Utf16Bytes(L"x")}));
    EXPECT_FALSE(platform::UserKeyExists(m_key)) << "a write does not create the key";
    ASSERT_TRUE(platform::CreateUserKey(m_key));
    EXPECT_FALSE(platform::ReadUserValue(m_key, L"InstallPath").has_value());
    EXPECT_TRUE(platform::CreateUserKey(m_key)) << "an existing key is opened again";
}

}  // namespace
