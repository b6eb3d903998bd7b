/*
 * Serves skin files from process-wide settings guarded by one mutex: a resource folder, an
 * optional archive name, whether that archive stays open, and the 7z switch. ReadFile reads loose
 * files when no archive is named, otherwise the kept archive or one opened just for that read, and
 * applies the same empty and size limits either way. Setters that can change what an archive read
 * returns bump a generation counter, so callers can tell when copies of archive contents go stale.
 */
#include "skinui/markup/SkinSource.h"

#include "platform/FileSystem.h"
#include "utils/Log.h"

#include <memory>
#include <mutex>

namespace SkinUI {

// ReadFile rejects entries above kMaxFileBytes before asking the archive for their bytes, so the
// two limits must stay equal.
static_assert(SkinArchive::kMaxKeptEntryBytes == SkinSource::kMaxFileBytes,
              "the archive keeps exactly the entries the source may hand out");

namespace {

struct Settings {
    std::mutex lock;
    std::wstring resourcePath;
    std::wstring archiveName;
    bool keepArchive = false;
    bool use7z = true;
    std::unique_ptr<SkinArchive> keptArchive;
    uint64_t generation = 0;
};

Settings& TheSettings()
{
    static Settings settings;
    return settings;
}

// Skins name files with "\"; the file system wants "/".
std::wstring DiskPath(std::wstring path)
{
    for (auto& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

bool ReadLooseFile(const std::wstring& path, std::vector<uint8_t>& bytes, std::wstring& error)
{
    const std::wstring disk = DiskPath(path);
    if (!platform::PathExists(disk) || platform::IsDirectory(disk)) {
        error = L"Error opening file";
        return false;
    }
    const int64_t size = platform::FileSize(disk);
    if (size < 0) {
        error = L"Error opening file";
        return false;
    }
    if (size == 0) {
        error = L"File is empty";
        return false;
    }
    // The size is checked before reading, so a file over kMaxFileBytes is never loaded.
    if (static_cast<uint64_t>(size) > SkinSource::kMaxFileBytes) {
        error = L"File too large";
        return false;
    }
    std::string content;
    if (!platform::ReadWholeFile(disk, content) || content.size() < static_cast<size_t>(size)) {
        error = L"Could not read file";
        return false;
    }
    bytes.assign(content.begin(), content.end());
    return true;
}

}  // namespace

void SkinSource::SetResourcePath(std::wstring_view folder)
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    // An archive given as bytes does not depend on the folder.
    if (s.archiveName != kMemoryArchiveName) ++s.generation;
    s.resourcePath = folder;
    // A separator is appended so names can be added directly: "skins" becomes "skins\", while an
    // empty folder stays empty and names are used as given.
    if (!s.resourcePath.empty() && s.resourcePath.back() != L'\\' && s.resourcePath.back() != L'/')
        s.resourcePath += L'\\';
}

std::wstring SkinSource::GetResourcePath()
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    return s.resourcePath;
}

void SkinSource::SetUse7zArchive(bool use)
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    if (s.use7z != use) ++s.generation;
    s.use7z = use;
}

bool SkinSource::GetUse7zArchive()
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    return s.use7z;
}

bool SkinSource::SetResourceArchiveData(std::span<const uint8_t> bytes, std::wstring* whyNot)
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    // While the memory archive is set, new bytes are ignored and the result only tells whether the
    // earlier bytes opened; Reset or SetResourceArchiveFile must come first to replace them.
    if (s.archiveName == kMemoryArchiveName) return s.keptArchive != nullptr;
    ++s.generation;
    // The old archive is freed before the new bytes are parsed, so both are never held together.
    s.keptArchive.reset();
    s.archiveName = kMemoryArchiveName;
    s.keepArchive = true;
    s.keptArchive = SkinArchive::OpenFromMemory(bytes, whyNot);
    return s.keptArchive != nullptr;
}

bool SkinSource::SetResourceArchive(std::unique_ptr<SkinArchive> opened)
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    // Unlike the byte form, this refuses outright while the memory archive is set and leaves the
    // settings untouched.
    if (!opened || s.archiveName == kMemoryArchiveName) return false;
    ++s.generation;
    s.archiveName = kMemoryArchiveName;
    s.keepArchive = true;
    s.keptArchive = std::move(opened);
    return true;
}

bool SkinSource::SetResourceArchiveFile(std::wstring_view name, bool keep)
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    // Repeating the current name and keep flag reopens nothing; the result tells whether a kept
    // archive is present, or is true when none is to be kept.
    if (name == s.archiveName && keep == s.keepArchive) return !keep || s.keptArchive != nullptr;
    ++s.generation;
    s.keptArchive.reset();
    s.archiveName = name;
    s.keepArchive = keep;
    if (!keep) return true;
    s.keptArchive = SkinArchive::OpenFromFile(DiskPath(s.resourcePath + s.archiveName));
    return s.keptArchive != nullptr;
}

std::wstring SkinSource::GetResourceArchiveName()
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    return s.archiveName;
}

void SkinSource::Reset()
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    s.resourcePath.clear();
    s.archiveName.clear();
    s.keepArchive = false;
    s.use7z = true;
    s.keptArchive.reset();
    ++s.generation;
}

uint64_t SkinSource::Generation()
{
    Settings& s = TheSettings();
    std::lock_guard guard(s.lock);
    return s.generation;
}

bool SkinSource::ReadFile(std::wstring_view name, std::vector<uint8_t>& bytes, std::wstring& error)
{
    Settings& s = TheSettings();
    // The lock is held through the whole read, including opening and unpacking an archive, so
    // reads from different threads run one at a time and setters wait for them.
    std::lock_guard guard(s.lock);
    if (s.archiveName.empty()) return ReadLooseFile(s.resourcePath + std::wstring(name), bytes, error);
    if (!s.use7z) {
        // The zip reader is not part of this framework.
        error = L"Error opening zip file";
        return false;
    }
    std::unique_ptr<SkinArchive> opened;
    // A kept archive is borrowed; otherwise `opened` owns one for this read only and frees it on
    // return.
    const SkinArchive* archive = s.keptArchive.get();
    if (!archive) {
        // The memory archive cannot be reopened from disk, so after its bytes failed to parse
        // every read stops here.
        if (s.archiveName == kMemoryArchiveName) {
            error = L"Error opening zip file";
            return false;
        }
        opened = SkinArchive::OpenFromFile(DiskPath(s.resourcePath + s.archiveName));
        archive = opened.get();
        if (!archive) {
            error = L"Error opening zip file";
            return false;
        }
    }
    const int position = archive->Find(name);
    if (position < 0) {
        error = L"Could not find ziped file";
        // A skin may name files it does not ship; that alone is no fault.
        // An entry lost to damage further on in the archive is.
        if (archive->Truncated())
            UTILS_LOG(L"%s: %s; the archive is damaged at %s", std::wstring(name).c_str(), error.c_str(),
                      archive->Damage().c_str());
        return false;
    }
    const SkinArchive::Entry& entry = archive->Entries()[static_cast<size_t>(position)];
    // Limits are checked against the entry's declared size before any bytes are unpacked.
    if (entry.size == 0) {
        error = L"File is empty";
        return false;
    }
    if (entry.size > kMaxFileBytes) {
        error = L"File too large";
        return false;
    }
    if (!archive->Read(position, bytes)) {
        error = L"Could not unzip file";
        UTILS_LOG(L"%s: %s: %s", std::wstring(name).c_str(), error.c_str(),
                  entry.damage.empty() ? L"its bytes were not kept" : entry.damage.c_str());
        return false;
    }
    return true;
}

}  // namespace SkinUI
