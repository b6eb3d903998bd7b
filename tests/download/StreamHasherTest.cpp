// The streamed digest equals the digest of the bytes in file order, with a
// file prefix first, and is unknown when the prefix cannot be read.
#include "DownloadFixture.h"
#include "download/StreamHasher.h"

#include <cstring>

using namespace dltest;

namespace {

// Prefixes of 0 bytes, 1 byte, an odd length and the whole file are each read from disk. The rest
// goes in blocks 5 bytes short of kBlockSize, so block edges never match the file's end. Wait()
// gives the bytes hashed so far and Finish() the digest.
TEST(StreamHasher, PrefixThenBlocksGiveTheFileDigest) {
    TempDir dir;
    const std::string path = WriteRandomFile(dir / "f.bin", 3 * download::StreamHasher::kBlockSize + 77);
    const std::string whole = ReadFile(path);
    download::StreamHasher hasher;
    for (size_t prefix : {size_t{0}, size_t{1}, size_t{123457}, whole.size()}) {
        SCOPED_TRACE(prefix);
        hasher.Reset();
        hasher.HashFilePrefix(Wide(path), static_cast<int64_t>(prefix));
        size_t at = prefix;
        while (at < whole.size()) {
            auto block = hasher.Acquire();
            block.size = std::min(download::StreamHasher::kBlockSize - 5, whole.size() - at);
            std::memcpy(block.data.get(), whole.data() + at, block.size);
            at += block.size;
            hasher.Submit(std::move(block));
        }
        EXPECT_EQ(hasher.Wait(), static_cast<int64_t>(whole.size()));
        EXPECT_EQ(hasher.Finish(), Utils::FileMD5(Wide(path)));
        EXPECT_EQ(hasher.Wait(), 0) << "Finish() starts a new digest";
    }
}

// A prefix that cannot be read leaves Wait() at -1 and Finish() empty. Reset() clears that state,
// so the next Finish() gives the digest of no bytes.
TEST(StreamHasher, UnreadablePrefixMakesTheDigestUnknownUntilReset) {
    TempDir dir;
    download::StreamHasher hasher;
    hasher.HashFilePrefix(Wide(dir / "missing.bin"), 10);
    EXPECT_EQ(hasher.Wait(), -1);
    EXPECT_EQ(hasher.Finish(), "");
    hasher.Reset();
    EXPECT_EQ(hasher.Finish(), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
