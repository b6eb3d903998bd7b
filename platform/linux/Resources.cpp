#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

std::wstring UpperAscii(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

struct Table {
    std::mutex lock;
    std::map<std::pair<std::wstring, uint32_t>, ResourceBytes> entries;
};

// Built on first use: registrations run from static initialisers of other
// translation units, whose order relative to this one is unspecified.
Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

ResourceBytes FindResource(std::wstring_view type, uint32_t id) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    auto it = table.entries.find({UpperAscii(type), id});
    return it == table.entries.end() ? ResourceBytes{} : it->second;
}

bool RegisterResource(std::wstring_view type, uint32_t id, const uint8_t* data, size_t size) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.entries[{UpperAscii(type), id}] = ResourceBytes(data, size);
    return true;
}

}  // namespace platform
