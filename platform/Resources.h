#pragma once
// Data embedded in the executable, found by (type, id) as on Windows. On
// Linux the bytes are linked in by cmake/EmbedResource.cmake, whose generated
// code registers them from a static initialiser before main() runs.
// The table is process-wide and guarded by a lock; the registered bytes are
// never copied and must have static storage duration.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

using ResourceBytes = std::span<const uint8_t>;

// The bytes of resource `id` of `type` (type names match case-insensitively,
// "ZIPRES" == "zipres"); an empty view when no such resource is linked in.
[[nodiscard]] ResourceBytes FindResource(std::wstring_view type, uint32_t id);

// Called by generated code. A later registration of the same (type, id)
// replaces the earlier one. Returns true so it can initialise a static.
bool RegisterResource(std::wstring_view type, uint32_t id, const uint8_t* data, size_t size);

}  // namespace platform
