#pragma once
// A structural check of JSON text, used on staged records read back from
// disk: a line that merely starts with "{" and ends with "}" can still be
// damaged inside, and one damaged record would make the server reject every
// batch it travels in. Strings may hold raw bytes of any value (the record
// writer copies them unchanged); everything else follows JSON.
#include <string_view>

namespace usage_analytics {

[[nodiscard]] bool IsJsonObjectText(std::string_view text);

}  // namespace usage_analytics
