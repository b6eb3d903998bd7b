#pragma once
// Where skin files come from, for every window of the process: loose files
// under a resource path, an archive file under it, or an archive given as
// bytes ("membuffer"). CUIManager's static skin-source operations forward
// here. The settings are process-wide and guarded by a lock; a kept archive
// lives until it is replaced or the process ends.
#include "skinui/markup/SkinArchive.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class SkinSource {
public:
    static constexpr uint64_t kMaxFileBytes = 4194304;  // layouts and images
    static constexpr const wchar_t* kMemoryArchiveName = L"membuffer";

    // A "\" is appended when the folder does not end in "\" or "/".
    static void SetResourcePath(std::wstring_view folder);
    static std::wstring GetResourcePath();
    static void SetUse7zArchive(bool use);
    static bool GetUse7zArchive();
    // No effect while the name already is "membuffer"; otherwise the bytes
    // become the kept archive. False when they cannot be parsed (the
    // settings then still name "membuffer", and reads fail); `whyNot` then
    // says what is wrong with them.
    static bool SetResourceArchiveData(std::span<const uint8_t> bytes, std::wstring* whyNot = nullptr);
    // The same with the archive already opened from those bytes (by
    // SkinArchive::OpenFromMemory, on any thread). False, and nothing
    // changes, when the name already is "membuffer" or `opened` is null.
    static bool SetResourceArchive(std::unique_ptr<SkinArchive> opened);
    // Records the archive file (relative to the resource path) and whether it
    // stays open; with keep set it is opened now. False when that open fails.
    static bool SetResourceArchiveFile(std::wstring_view name, bool keep);
    static std::wstring GetResourceArchiveName();
    // Back to loose files and an empty resource path (tests, tools).
    static void Reset();
    // Changes whenever what ReadFile returns for a name may change while an
    // archive is in use (the archive or the 7z switch changed, or Reset);
    // a copy of an archive's contents kept elsewhere is valid while it stays.
    static uint64_t Generation();

    // Reads one skin file by the rules of the skin source. On failure returns
    // false and sets `error` to one of "Error opening file", "File is empty",
    // "File too large", "Could not read file", "Error opening zip file",
    // "Could not find ziped file", "Could not unzip file". When damage in the
    // archive is the cause, the trace says so beside the text.
    [[nodiscard]] static bool ReadFile(std::wstring_view name, std::vector<uint8_t>& bytes, std::wstring& error);
};

}  // namespace SkinUI
