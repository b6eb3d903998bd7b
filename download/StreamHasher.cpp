/*
 * Hashes a file with MD5 while it is being written, using a fixed pool of blocks and one worker
 * thread. The writer acquires a block, fills it and submits it. Submitted blocks and file-prefix
 * requests go into one FIFO queue that the worker drains into a single running digest, returning
 * each block to the pool afterwards. Queue, pool and flags live under m_mutex and are signalled
 * through m_changed. Reset, Wait and Finish first wait until the queue is empty and the worker
 * idle. If the thread never started, Submit hashes inline and a prefix request marks the digest
 * unknown.
 */
#include "download/StreamHasher.h"

#include "platform/File.h"

#include <algorithm>

namespace download {

StreamHasher::StreamHasher() {
    // The pool is filled once here: 4 blocks of 524288 bytes, 2 MiB in all. Blocks only move
    // between the pool, the queue and the caller, so the total stays fixed.
    for (size_t i = 0; i < kBlockCount; ++i) m_free.push_back(Block{std::make_unique<char[]>(kBlockSize), 0});
    m_thread = std::make_unique<Utils::Thread>(this, L"MD5", [this](void*) { return Run(); });
    // With no thread, m_thread is null, and every later call takes its inline path or skips
    // waiting.
    if (!m_thread->Start()) m_thread.reset();
}

StreamHasher::~StreamHasher() {
    {
        platform::MutexLock lock(m_mutex);
        // Setting the flag under the lock means Run cannot check its predicate and then sleep past
        // this change.
        m_stop = true;
    }
    m_changed.notify_all();
    // Run returns only once the queue is empty, so joining also finishes any queued jobs.
    if (m_thread) m_thread->Join();
}

void StreamHasher::Reset() {
    platform::MutexLock lock(m_mutex);
    // The !m_thread clause keeps a hasher without a thread from waiting forever.
    lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return (m_jobs.empty() && !m_busy) || !m_thread; });
    m_md5.FinalHex();  // discards the running digest
    // This also clears -1, so an unknown digest lasts only until here.
    m_hashed = 0;
}

void StreamHasher::HashFilePrefix(const std::wstring& path, int64_t bytes) {
    if (bytes <= 0) return;
    platform::MutexLock lock(m_mutex);
    if (!m_thread) {
        // A prefix cannot be read without the worker, so the count goes unknown; Submit then stops
        // hashing.
        m_hashed = -1;
        return;
    }
    // An empty Block marks a prefix job; Run tells the two kinds apart by block.data.
    m_jobs.push_back(Job{Block{}, path, bytes});
    m_changed.notify_all();
}

StreamHasher::Block StreamHasher::Acquire() {
    platform::MutexLock lock(m_mutex);
    // This is the backpressure: the writer stalls here while all 4 blocks are queued or in use.
    lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return !m_free.empty(); });
    Block block = std::move(m_free.back());
    m_free.pop_back();
    block.size = 0;
    return block;
}

void StreamHasher::Submit(Block block) {
    platform::MutexLock lock(m_mutex);
    if (!m_thread) {
        // No hashing thread: hash here so that the digest stays right.
        if (m_hashed >= 0) {
            m_md5.Update(block.data.get(), block.size);
            m_hashed += static_cast<int64_t>(block.size);
        }
        m_free.push_back(std::move(block));
        m_changed.notify_all();
        return;
    }
    // FIFO order keeps the digest in file order, after any prefix queued earlier.
    m_jobs.push_back(Job{std::move(block), {}, 0});
    m_changed.notify_all();
}

void StreamHasher::Release(Block block) {
    platform::MutexLock lock(m_mutex);
    m_free.push_back(std::move(block));
    m_changed.notify_all();
}

int64_t StreamHasher::Wait() {
    platform::MutexLock lock(m_mutex);
    lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return (m_jobs.empty() && !m_busy) || !m_thread; });
    return m_hashed;
}

std::string StreamHasher::Finish() {
    platform::MutexLock lock(m_mutex);
    lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return (m_jobs.empty() && !m_busy) || !m_thread; });
    std::string digest = m_md5.FinalHex();
    if (m_hashed < 0) digest.clear();
    m_hashed = 0;
    return digest;
}

uint32_t StreamHasher::Run() {
    platform::MutexLock lock(m_mutex);
    for (;;) {
        lock.Wait(m_changed, [this]() ZX_REQUIRES(m_mutex) { return m_stop || !m_jobs.empty(); });
        // When stopping, queued jobs are still processed; the loop returns only on an empty queue.
        if (m_jobs.empty()) return 0;  // stopping with nothing left
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Busy is set before unlocking so waiters cannot see an empty queue during the job.
        m_busy = true;
        lock.Unlock();
        // The digest is only touched here while busy; others wait for !m_busy.
        if (job.block.data) {
            if (m_hashed >= 0) {
                m_md5.Update(job.block.data.get(), job.block.size);
                m_hashed += static_cast<int64_t>(job.block.size);
            }
        } else if (m_hashed >= 0) {
            HashPrefix(job.path, job.bytes);
        }
        lock.Lock();
        // The block goes back to the pool only after hashing, so Acquire cannot hand it out while
        // it is being read.
        if (job.block.data) m_free.push_back(std::move(job.block));
        m_busy = false;
        m_changed.notify_all();
    }
}

void StreamHasher::HashPrefix(const std::wstring& path, int64_t bytes) {
    platform::File file;
    if (!file.Open(path, platform::File::Mode::Read)) {
        m_hashed = -1;
        return;
    }
    std::vector<char> buffer(kBlockSize);
    int64_t left = bytes;
    while (left > 0) {
        // For bytes = 1200000 the reads ask for 524288, 524288, then 151424.
        const int64_t got = file.Read(buffer.data(), static_cast<size_t>(std::min<int64_t>(left, kBlockSize)));
        if (got <= 0) {
            m_hashed = -1;  // the file is shorter than what the writer counted
            return;
        }
        m_md5.Update(buffer.data(), static_cast<size_t>(got));
        m_hashed += got;
        left -= got;
    }
}

}  // namespace download
