/*
 * Reads a range request's header lines into a status and a Content-Range start, and decides how
 * much of the body may be written. A status line resets the start, so only the headers of the
 * final answer count when JudgeRangeAnswer compares it with the first byte asked for.
 */
#include "download/RangeAnswer.h"

#include <charconv>

namespace download {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

// Only the end is stripped of CR and LF, since a header line arrives with its line end.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Reads a decimal number at the front of `text` and removes it; nothing when
// there is none.
std::optional<int64_t> TakeNumber(std::string_view& text) {
    int64_t value = 0;
    // from_chars takes no leading space or plus sign and reports an overflowing number as an
    // error, so both yield nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

}  // namespace

long StatusOfLine(std::string_view line) {
    // Case-sensitive. "HTTP/1.1 206 Partial Content" gives 206, and a number outside 100 to 999
    // gives 0.
    if (!line.starts_with("HTTP/")) return 0;
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = TrimSpaces(line.substr(space + 1));
    const std::optional<int64_t> status = TakeNumber(rest);
    if (!status || *status < 100 || *status > 999) return 0;
    return static_cast<long>(*status);
}

std::optional<int64_t> ContentRangeStart(std::string_view value) {
    value = TrimSpaces(value);
    if (!StartsWithNoCase(value, "bytes")) return std::nullopt;
    value = TrimSpaces(value.substr(5));
    const std::optional<int64_t> first = TakeNumber(value);
    if (!first || *first < 0 || !value.starts_with('-')) return std::nullopt;
    value.remove_prefix(1);
    const std::optional<int64_t> last = TakeNumber(value);
    if (!last || *last < *first || !value.starts_with('/')) return std::nullopt;
    return first;
}

void RangeAnswer::TakeHeaderLine(std::string_view line) {
    if (const long lineStatus = StatusOfLine(line); lineStatus != 0) {
        // A new answer (after a redirect or an interim answer): forget the last one's.
        status = lineStatus;
        bodyStart = -1;
        return;
    }
    constexpr std::string_view kContentRange = "content-range:";
    if (StartsWithNoCase(line, kContentRange)) {
        const std::optional<int64_t> start = ContentRangeStart(line.substr(kContentRange.size()));
        bodyStart = start ? *start : -1;
    }
}

RangeVerdict JudgeRangeAnswer(const RangeAnswer& answer, int64_t askedFirst, bool partStartsAtZero) {
    using Use = RangeVerdict::Use;
    // Without a status line the protocol itself served the range (a file address).
    if (answer.status == 0) return {Use::AsAsked, 0};
    if (answer.status == 200) {
        // A part starting at byte 0 keeps the whole file but drops what comes before the asked
        // byte: asked from 4096, the first 4096 bytes are skipped.
        if (partStartsAtZero) return {Use::WholeFile, askedFirst};
        return {Use::Refuse, 0};
    }
    if (answer.status != 206 || answer.bodyStart < 0) return {Use::Refuse, 0};
    if (answer.bodyStart == askedFirst) return {Use::AsAsked, 0};
    // Asked from 500 and answered from 300, a part starting at 0 skips 200 bytes. A body starting
    // after the asked byte would leave a gap, so it is refused.
    if (partStartsAtZero && answer.bodyStart < askedFirst) return {Use::Skip, askedFirst - answer.bodyStart};
    return {Use::Refuse, 0};
}

}  // namespace download
