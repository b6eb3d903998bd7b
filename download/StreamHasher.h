#pragma once
// MD5 of a file computed while the file is being written, on a thread of its
// own, so that receiving and hashing share the two cores instead of reading
// the whole file again once it is complete.
//
// The writer takes a block with Acquire(), fills it, writes it to the file and
// only then hands it over with Submit(): the digest therefore covers exactly
// the bytes that reached the file, in file order. A bounded pool of blocks
// keeps memory flat: when hashing falls behind, Acquire() waits.
//
// Owner: one downloader object; one producer thread at a time (the transfer's
// worker). The hashing thread lives as long as the object and is joined by its
// destructor. A failure to read a queued file prefix marks the digest unknown
// (hashedBytes() == -1) until the next Reset().
#include "platform/Mutex.h"
#include "utils/Md5.h"
#include "utils/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace download {

class StreamHasher {
public:
    static constexpr size_t kBlockSize = 512 * 1024;
    static constexpr size_t kBlockCount = 4;

    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;  // bytes in use
    };

    StreamHasher();
    ~StreamHasher();
    StreamHasher(const StreamHasher&) = delete;
    StreamHasher& operator=(const StreamHasher&) = delete;

    // Waits for queued work, then starts a new digest of no bytes.
    void Reset();
    // Queues the first `bytes` bytes of the file at `path`: what an earlier
    // attempt saved before this one resumes.
    void HashFilePrefix(const std::wstring& path, int64_t bytes);

    // A free block of kBlockSize bytes; waits while every block is queued.
    [[nodiscard]] Block Acquire();
    // Queues `block.size` bytes for hashing; the block returns to the pool.
    void Submit(Block block);
    // Gives back a block without hashing it.
    void Release(Block block);

    // Waits for queued work; bytes hashed since Reset(), or -1 when unknown.
    [[nodiscard]] int64_t Wait();
    // Waits, returns the digest (32 lower-case hex characters, or empty when
    // unknown) and resets.
    [[nodiscard]] std::string Finish();

private:
    struct Job {
        Block block;        // data job when block.data is set
        std::wstring path;  // prefix job otherwise
        int64_t bytes = 0;
    };

    uint32_t Run();
    void HashPrefix(const std::wstring& path, int64_t bytes);

    platform::Mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs ZX_GUARDED_BY(m_mutex);
    std::vector<Block> m_free ZX_GUARDED_BY(m_mutex);
    bool m_busy ZX_GUARDED_BY(m_mutex) = false;  // the thread is working on a job outside the lock
    bool m_stop ZX_GUARDED_BY(m_mutex) = false;
    // Not guarded by the lock but handed over with m_busy: touched by the
    // hashing thread while busy, by others (under the lock) only while idle.
    Utils::Md5 m_md5;
    int64_t m_hashed = 0;                     // -1 once a prefix could not be read
    std::unique_ptr<Utils::Thread> m_thread;  // set by the constructor only
};

}  // namespace download
