#pragma once
// The bounded record queue, its staging file and the batch flushes.
//
// Owner: the Sdk instance. Thread: any; the records lock guards the queue,
// the flush lock sends batches one at a time and in order, and a flush never
// holds the records lock while sending. A failed send puts the batch back at
// the front (as far as room allows); Close() writes what is still queued to
// the staging file, which the next run's first flush reads back ahead of its
// own records.
#include <deque>
#include <memory>
#include <string>

#include "analytics/collector/BatchSender.h"
#include "analytics/collector/ObjectNode.h"
#include "platform/Mutex.h"

namespace usage_analytics {

class RecordConsumer {
public:
    static constexpr size_t kCapacity = 1024;
    static constexpr size_t kBatchSize = 30;

    // `stagingPath` is a UTF-8 file path; empty means no staging.
    RecordConsumer(std::string stagingPath, std::unique_ptr<BatchSender> sender);

    // Serialises and appends; drops the oldest record beyond the capacity.
    void Enqueue(const ObjectNode& record);
    // Sends up to 30 records from the front. True when sent or nothing to send.
    [[nodiscard]] bool FlushPart();
    // Sends batches until the queue is empty or a send fails.
    [[nodiscard]] bool FlushAll();
    // Once per lifetime: puts the staged records ahead of the queue (as many
    // as there is room for, newest kept) and empties the staging file.
    void LoadStaged();
    // Writes the queue, front to back, one record per line (replacing the file).
    void DumpStaged();
    // Load, dump and release the sender; later flushes fail.
    void Close();

    size_t QueuedCount() const;
    // A copy of the queued records (for tests and diagnostics).
    std::deque<std::string> Snapshot() const;

private:
    void LoadStagedLocked() ZX_REQUIRES(m_recordsLock);
    void DumpStagedLocked() ZX_REQUIRES(m_recordsLock);

    const std::string m_stagingPath;
    mutable platform::Mutex m_recordsLock;
    platform::Mutex m_flushLock ZX_ACQUIRED_BEFORE(m_recordsLock);  // held across a send
    std::deque<std::string> m_records ZX_GUARDED_BY(m_recordsLock);
    bool m_needLoad ZX_GUARDED_BY(m_recordsLock) = true;
    // Its presence is guarded; a flush sends through it under m_flushLock
    // alone, which Close() takes before releasing it.
    std::unique_ptr<BatchSender> m_sender ZX_GUARDED_BY(m_recordsLock);
};

}  // namespace usage_analytics
