#pragma once
// Appends the bytes of a transfer to an open file through a staging block, so
// that the file sees few large writes instead of one per network read. With a
// StreamHasher, every block that was written in full is handed to it; the
// digest then covers exactly what reached the file.
//
// Owner: the transfer's worker thread, for one transfer. The file stays owned
// by the caller. A failed write loses the staged bytes (the caller fails the
// transfer); what reached the file before stays there for a resume.
#include "download/StreamHasher.h"
#include "platform/File.h"

#include <memory>

namespace download {

class StagedFileWriter {
public:
    // `hasher` may be null.
    StagedFileWriter(platform::File& file, StreamHasher* hasher);
    ~StagedFileWriter();  // drops unflushed bytes: call Flush() to keep them
    StagedFileWriter(const StagedFileWriter&) = delete;
    StagedFileWriter& operator=(const StagedFileWriter&) = delete;

    // False when a write to the file failed.
    [[nodiscard]] bool Append(const char* data, size_t size);
    [[nodiscard]] bool Flush();

private:
    [[nodiscard]] bool WriteBlock();

    platform::File& m_file;
    StreamHasher* m_hasher;
    StreamHasher::Block m_block;
};

}  // namespace download
