/*
 * Gives tests temporary folders, whole-file byte reads and 7z archives, with every name carried as
 * UTF-8. A TempDir claims an unused, randomly numbered folder under the test base when built and
 * deletes the whole tree when destroyed. Its operator/ and Write resolve names inside that folder.
 * Make7z runs a shell script through ServerProcess and judges the result only by the first line
 * the script prints.
 */
#include "TestFiles.h"

#include "ServerProcess.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace SkinUITest {

namespace {

std::string Utf8Text(const std::filesystem::path& path)
{
    // Copies the char8_t units byte for byte, so the folder reaches the shell as UTF-8 whatever
    // the narrow encoding.
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

std::filesystem::path Utf8Path(const std::string& text) { return std::u8string(text.begin(), text.end()); }

TempDir::TempDir()
{
    std::random_device random;
    const std::filesystem::path base = dltest::TestTempBase();
    // create_directory returns false when the name already exists, so the loop draws numbers until
    // it makes a folder of its own.
    for (;;) {
        m_path = base / ("skinui-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(m_path)) break;
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::operator/(const std::string& name) const { return m_path / Utf8Path(name); }

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const auto path = *this / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Make7z(const std::filesystem::path& folder, const std::string& archive, const std::vector<std::string>& entries)
{
    // One line back: "made", or why not.
    std::vector<std::string> argv{"sh",
                                  "-c",
                                  "cd \"$1\" && shift && out=$(7z a -t7z -bd -y \"$@\" 2>&1) && echo made || "
                                  "echo \"7z failed in $PWD: $(printf '%s' \"$out\" | tail -n 3 | tr '\\n' ' ')\"",
                                  "make-7z",
                                  Utf8Text(folder),
                                  archive};
    // With $0 as make-7z, the script changes into $1, shifts it away and hands the rest to 7z:
    // folder F, archive a.7z and entries x, y run 7z a -t7z -bd -y a.7z x y inside F.
    argv.insert(argv.end(), entries.begin(), entries.end());
    const dltest::ServerProcess maker(argv);
    if (maker.firstLine() == "made") return true;
    std::fprintf(stderr, "Make7z(%s): %s\n", archive.c_str(),
                 maker.firstLine().empty() ? "the shell did not start" : maker.firstLine().c_str());
    return false;
}

}  // namespace SkinUITest
