// Reading the answer to a byte-range request and judging which of its bytes
// a range may keep.
#include "download/RangeAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using download::JudgeRangeAnswer;
using download::RangeAnswer;
using Use = download::RangeVerdict::Use;

// Hands every line, in order, to one answer, so each case below is a whole header stream and later
// lines can overwrite what earlier ones set.
RangeAnswer Read(const std::vector<std::string>& lines) {
    RangeAnswer answer;
    for (const auto& line : lines) answer.TakeHeaderLine(line);
    return answer;
}

// Status comes from the last status line and bodyStart from that answer's Content-Range, or -1. In
// the redirect case the 302 carries bytes 5-9, yet the 200 that follows starts a new answer, so
// the result is 200 and -1. A range whose start passes its end (9-5), another unit or a missing
// end all read as -1. No status line, or one without a number, leaves status 0.
TEST(RangeAnswer, HeaderLinesGiveTheLastAnswersStatusAndFirstByte) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        long status;
        int64_t bodyStart;
    };
    const std::vector<Case> cases = {
        {"206", {"HTTP/1.1 206 Partial Content\r\n", "Content-Range: bytes 100-199/1000\r\n", "\r\n"}, 206, 100},
        {"name in other case, no space", {"HTTP/1.1 206 OK\r\n", "content-RANGE:bytes 7-7/8\r\n"}, 206, 7},
        {"unknown total", {"HTTP/2 206\r\n", "Content-Range: bytes 0-9/*\r\n"}, 206, 0},
        {"200 without a range", {"HTTP/1.0 200 OK\r\n", "Content-Length: 5\r\n"}, 200, -1},
        {"a redirect's range is forgotten",
         {"HTTP/1.1 302 Found\r\n", "Content-Range: bytes 5-9/10\r\n", "\r\n", "HTTP/1.1 200 OK\r\n"},
         200,
         -1},
        {"unreadable range", {"HTTP/1.1 206 X\r\n", "Content-Range: bytes 9-5/10\r\n"}, 206, -1},
        {"other unit", {"HTTP/1.1 206 X\r\n", "Content-Range: items 0-5/10\r\n"}, 206, -1},
        {"no end", {"HTTP/1.1 206 X\r\n", "Content-Range: bytes 5-/10\r\n"}, 206, -1},
        {"no status line (a file address)", {"Content-Length: 10\r\n"}, 0, -1},
        {"not a status", {"HTTP/1.1 abc\r\n"}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RangeAnswer answer = Read(c.lines);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.bodyStart, c.bodyStart);
    }
}

// The verdict weighs the status, the first byte served and whether the part begins at offset 0. A
// 200 carries the file from byte 0, so only a part starting at zero may take it: asked from 3000,
// it keeps the whole file and skips the 3000 bytes already held. A 206 beginning at 0 when 4096
// was asked skips 4096, while one beginning at 5000 would leave a gap and is refused. Status 0 (no
// HTTP status line) is taken as asked.
TEST(RangeAnswer, OnlyBytesAtTheirOwnOffsetsAreKept) {
    struct Case {
        const char* name;
        long status;
        int64_t bodyStart;
        int64_t askedFirst;
        bool partStartsAtZero;
        Use use;
        int64_t skip;
    };
    const std::vector<Case> cases = {
        {"206 as asked", 206, 1000, 1000, false, Use::AsAsked, 0},
        {"206 as asked from 0", 206, 0, 0, true, Use::AsAsked, 0},
        {"no status: the protocol served the range", 0, -1, 500, false, Use::AsAsked, 0},
        {"200 to range 0", 200, -1, 0, true, Use::WholeFile, 0},
        {"200 to resumed range 0", 200, -1, 3000, true, Use::WholeFile, 3000},
        {"200 to range 1", 200, -1, 10485760, false, Use::Refuse, 0},
        {"206 from earlier, range 0", 206, 0, 4096, true, Use::Skip, 4096},
        {"206 from earlier, range 1", 206, 0, 10485760, false, Use::Refuse, 0},
        {"206 from later, range 0", 206, 5000, 4096, true, Use::Refuse, 0},
        {"206 without a readable range", 206, -1, 0, true, Use::Refuse, 0},
        {"another success status", 203, -1, 0, true, Use::Refuse, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RangeAnswer answer;
        answer.status = c.status;
        answer.bodyStart = c.bodyStart;
        const auto verdict = JudgeRangeAnswer(answer, c.askedFirst, c.partStartsAtZero);
        EXPECT_EQ(verdict.use, c.use);
        EXPECT_EQ(verdict.skip, c.skip);
    }
}

}  // namespace
