/*
 * Formats recorded events as text for test failure messages: one per line through operator<<, or
 * all on one line in Dump.
 */
#include "StageEvents.h"

#include "platform/Text.h"

#include <sstream>

namespace stagetest {

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.code << ", " << e.value << ", \"" << platform::WideToUtf8(e.text) << "\"}";
}

std::string Describe(const std::vector<Event>& events) {
    std::ostringstream out;
    for (const Event& e : events) out << e << "\n";
    return out.str();
}

std::string EventRecorder::Dump() const {
    std::string out;
    for (const Event& e : Events()) {
        // Each event reads code(value,"text") and a space, e.g. 1003(0.000000,"ok") for a success
        // with value 0.
        out += std::to_string(e.code) + "(" + std::to_string(e.value) + ",\"";
        // Non-ASCII characters as "?", so the line reads the same in any console.
        for (wchar_t c : e.text) out += c < 128 ? static_cast<char>(c) : '?';
        out += "\") ";
    }
    return out;
}

}  // namespace stagetest
