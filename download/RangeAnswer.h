#pragma once
// What a server sent in answer to a byte-range request, read from the
// answer's header lines, and what the requesting range may do with its body.
//
// A server may ignore the range (200 with the whole file, as many simple
// servers do) or answer with a range other than the one asked for (a 206
// whose Content-Range starts elsewhere). Its bytes then lie at other offsets
// than the range expects, and writing them into a part file would corrupt
// the package; the verdict says which bytes may be kept.
//
// Pure functions without allocation: they run inside libcurl callbacks.
#include <cstdint>
#include <optional>
#include <string_view>

namespace download {

// The answer's status and where its body starts, as its header lines say.
// After a redirect the lines of the next answer start afresh.
struct RangeAnswer {
    long status = 0;         // 0 until a status line was seen (protocols without one)
    int64_t bodyStart = -1;  // first byte of Content-Range, -1 when absent or unreadable

    // Takes one header line (with or without its line end).
    void TakeHeaderLine(std::string_view line);
};

// The status of a status line ("HTTP/1.1 206 Partial Content"), 0 if it is none.
[[nodiscard]] long StatusOfLine(std::string_view line);
// The first byte of a Content-Range value ("bytes 100-199/1000"), or nothing.
[[nodiscard]] std::optional<int64_t> ContentRangeStart(std::string_view value);

struct RangeVerdict {
    enum class Use {
        AsAsked,    // the body starts at the first byte asked for
        WholeFile,  // the server ignored the range: the whole file follows, from byte 0
        Skip,       // the body starts before the first byte asked for: skip up to it
        Refuse,     // none of the body can be placed: write nothing
    };
    Use use = Use::Refuse;
    int64_t skip = 0;  // bytes of the body to drop before the first one to keep
};

// Judges `answer` to a request for the bytes from `askedFirst` on. Only a
// range whose part file begins at the start of the file (`partStartsAtZero`)
// can use a body that starts earlier than asked: any other would need the
// bytes in front of it, which are another range's.
[[nodiscard]] RangeVerdict JudgeRangeAnswer(const RangeAnswer& answer, int64_t askedFirst, bool partStartsAtZero);

}  // namespace download
