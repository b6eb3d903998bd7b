/*
 * Gathers appended bytes in a block of StreamHasher::kBlockSize and writes it to the file when it
 * fills or on Flush(). With a hasher, blocks come from its Acquire() and each written block is
 * submitted to it.
 */
#include "download/StagedFileWriter.h"

#include <cstring>

namespace download {

StagedFileWriter::StagedFileWriter(platform::File& file, StreamHasher* hasher) : m_file(file), m_hasher(hasher) {
    if (m_hasher) {
        m_block = m_hasher->Acquire();
    } else {
        m_block.data = std::make_unique<char[]>(StreamHasher::kBlockSize);
    }
}

StagedFileWriter::~StagedFileWriter() {
    // A block taken from the hasher goes back to it; an own buffer is freed with the member.
    if (m_hasher && m_block.data) m_hasher->Release(std::move(m_block));
}

bool StagedFileWriter::Append(const char* data, size_t size) {
    while (size > 0) {
        const size_t room = StreamHasher::kBlockSize - m_block.size;
        const size_t take = size < room ? size : room;
        std::memcpy(m_block.data.get() + m_block.size, data, take);
        m_block.size += take;
        data += take;
        size -= take;
        if (m_block.size == StreamHasher::kBlockSize && !WriteBlock()) return false;
    }
    return true;
}

// An empty block is not written, so no empty block reaches the hasher.
bool StagedFileWriter::Flush() { return m_block.size == 0 || WriteBlock(); }

bool StagedFileWriter::WriteBlock() {
    if (!m_file.Write(m_block.data.get(), m_block.size)) {
        m_block.size = 0;
        return false;
    }
    if (m_hasher) {
        m_hasher->Submit(std::move(m_block));
        m_block = m_hasher->Acquire();
    } else {
        m_block.size = 0;
    }
    return true;
}

}  // namespace download
