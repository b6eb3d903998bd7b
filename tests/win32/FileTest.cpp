// Files with wide paths: a file stays renamable and deletable while a reader
// holds it (the download replaces files that others may still read), Append
// writes at the end whatever the read position, Truncate empties, and a
// folder is no file.
#include "Win32TestSupport.h"

#include "platform/File.h"

namespace {

using win32test::ReadFileBytes;
using win32test::TempFolder;
using win32test::WriteFileBytes;

// ReadAll reads from the current position until Read returns zero or less. It therefore returns
// only what lies after the last Seek. With the 7-byte buffer, the 14 bytes of "first contents"
// take two full reads, then a third read that returns zero.
std::string ReadAll(platform::File& file) {
    std::string out;
    char buffer[7];  // small on purpose: several reads
    for (int64_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    return out;
}

TEST(File, AHeldFileCanBeRenamedReplacedAndDeleted) {
    TempFolder folder;
    const std::wstring path = folder / L"安装包.exe", moved = folder / L"安装包.old", other = folder / L"新的.exe";
    ASSERT_TRUE(WriteFileBytes(path, "first contents"));
    ASSERT_TRUE(WriteFileBytes(other, "second"));
    platform::File reader;
    ASSERT_TRUE(reader.Open(path, platform::File::Mode::Read));
    EXPECT_EQ(reader.Size(), 14);

    // Both moves happen while reader still has path open, so they succeed only if Open lets others
    // rename and delete the file.
    EXPECT_TRUE(platform::MoveFileReplacing(path, moved)) << "renamed while held";
    EXPECT_TRUE(platform::MoveFileReplacing(other, path)) << "a new file takes the old name";
    // The old handle still yields the old contents after the swap, so it follows the file it
    // opened, not the name.
    EXPECT_EQ(ReadAll(reader), "first contents") << "the reader keeps reading the file it opened";
    EXPECT_EQ(ReadFileBytes(path), "second");
    EXPECT_TRUE(::DeleteFileW(moved.c_str())) << "deleted while held";
    reader.Close();
    EXPECT_EQ(::GetFileAttributesW(moved.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(File, ModesWriteWhereTheyShould) {
    TempFolder folder;
    const std::wstring path = folder / L"日志.txt";
    {
        platform::File file;
        ASSERT_TRUE(file.Open(path, platform::File::Mode::Append));  // created
        ASSERT_TRUE(file.Write("abc", 3));
    }
    {
        platform::File file;
        ASSERT_TRUE(file.Open(path, platform::File::Mode::Append));
        // Read honours Seek and returns 'b', yet the Write below still lands at the end, giving
        // "abcdef" rather than "abdef".
        ASSERT_TRUE(file.Seek(1));
        char c = 0;
        EXPECT_EQ(file.Read(&c, 1), 1);
        EXPECT_EQ(c, 'b');
        ASSERT_TRUE(file.Write("def", 3));  // still at the end
        EXPECT_TRUE(file.Flush());
        EXPECT_EQ(file.Size(), 6);
        platform::File moved = std::move(file);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(moved.IsOpen());
    }
    EXPECT_EQ(ReadFileBytes(path), "abcdef");
    {
        platform::File file;
        // Truncate discards the six bytes already there; seeking back to 0 shows the same handle
        // reads what it just wrote.
        ASSERT_TRUE(file.Open(path, platform::File::Mode::Truncate));
        EXPECT_EQ(file.Size(), 0);
        ASSERT_TRUE(file.Write("x", 1));
        ASSERT_TRUE(file.Seek(0));
        EXPECT_EQ(ReadAll(file), "x");
    }
    // A File that never opened fails every call: Read and Size return -1, even for a zero-length
    // read, and Write returns false.
    platform::File none;
    EXPECT_FALSE(none.Open(folder / L"缺少.txt", platform::File::Mode::Read));
    EXPECT_FALSE(none.Open(folder.path(), platform::File::Mode::Read)) << "a folder is no file";
    EXPECT_FALSE(none.Open(L"", platform::File::Mode::Append));
    EXPECT_EQ(none.Read(nullptr, 0), -1);
    EXPECT_FALSE(none.Write("x", 1));
    EXPECT_EQ(none.Size(), -1);
}

}  // namespace
