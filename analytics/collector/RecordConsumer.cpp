/*
 * Keeps a bounded queue of serialised JSON records, sends them in batches from the front, and
 * saves what is left to a staging file with one record per line. Enqueue appends under the records
 * lock. FlushPart and FlushAll first merge the staging file, once per object, then move a batch
 * out under the records lock and send it holding only the flush lock, so enqueuing threads wait
 * only for the copy. A failed send puts back as much of the batch as still fits. Close takes the
 * flush lock, then the records lock, so no send is running when the sender is released.
 */
#include "analytics/collector/RecordConsumer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "analytics/collector/Diagnostics.h"
#include "analytics/collector/JsonSyntax.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace usage_analytics {
namespace {

// A line must at least look like a record; a damaged one inside is skipped
// too, so that it cannot make every later batch fail.
bool IsStagedRecordLine(std::string_view line) {
    // The cheap first and last character checks reject most non-record lines before the full JSON
    // check runs.
    return !line.empty() && line.front() == '{' && line.back() == '}' && IsJsonObjectText(line);
}

}  // namespace

RecordConsumer::RecordConsumer(std::string stagingPath, std::unique_ptr<BatchSender> sender)
    : m_stagingPath(std::move(stagingPath)), m_sender(std::move(sender)) {}

void RecordConsumer::Enqueue(const ObjectNode& record) {
    std::string text = record.ToJson();
    platform::MutexLock lock(m_recordsLock);
    m_records.push_back(std::move(text));
    // Because the test is ">", the queue never holds more than kCapacity (1024): the 1025th push
    // drops the oldest record.
    if (m_records.size() > kCapacity) m_records.pop_front();
}

bool RecordConsumer::FlushPart() {
    // Called before the flush lock is taken; LoadStaged takes the records lock itself, and only
    // the first call does any work.
    LoadStaged();
    platform::MutexLock flush(m_flushLock);
    std::vector<std::string> batch;
    BatchSender* sender = nullptr;
    try {
        {
            platform::MutexLock lock(m_recordsLock);
            // With 75 queued, this call sends 30 and leaves 45; repeated calls send 30, then 15.
            const size_t n = std::min(m_records.size(), kBatchSize);
            if (n == 0) return true;
            sender = m_sender.get();
            // The sender is null only after Close, and the records stay where they are.
            if (!sender) return false;  // closed: keep the records queued
            batch.assign(std::make_move_iterator(m_records.begin()),
                         std::make_move_iterator(m_records.begin() + static_cast<std::ptrdiff_t>(n)));
            m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(n));
        }
        // The records are already JSON text, so the body is simply "[" + records joined by "," +
        // "]".
        std::string text = "[";
        for (size_t i = 0; i < batch.size(); ++i) {
            if (i) text += ',';
            text += batch[i];
        }
        text += ']';
        const bool ok = sender->Send(text);
        if (!ok) {
            platform::MutexLock lock(m_recordsLock);
            // Room is measured now, because other threads may have enqueued during the send. With
            // 1010 queued, room is 14, so the newest 14 of a 30-record batch go back and the
            // oldest 16 are lost.
            const size_t room = kCapacity - std::min(kCapacity, m_records.size());
            const size_t keep = std::min(room, batch.size());
            // The newest records of the batch go back, in their former order.
            m_records.insert(m_records.begin(),
                             std::make_move_iterator(batch.end() - static_cast<std::ptrdiff_t>(keep)),
                             std::make_move_iterator(batch.end()));
        }
        return ok;
    } catch (const std::exception& e) {
        WriteDiagnostic(std::string("Exception when flush failed: (") + e.what() + ") ");
        return false;
    }
}

bool RecordConsumer::FlushAll() {
    LoadStaged();
    // Records enqueued while this loop runs are sent too; the loop ends only when the queue is
    // seen empty or a send fails.
    while (QueuedCount() > 0) {
        if (!FlushPart()) return false;
    }
    return true;
}

void RecordConsumer::LoadStaged() {
    platform::MutexLock lock(m_recordsLock);
    LoadStagedLocked();
}

void RecordConsumer::LoadStagedLocked() {
    if (!m_needLoad) return;
    // Cleared before reading, so a missing or unreadable file is not tried again.
    m_needLoad = false;
    if (m_stagingPath.empty()) return;
    const std::wstring path = platform::Utf8ToWide(m_stagingPath);
    const size_t room = kCapacity - std::min(kCapacity, m_records.size());
    if (room > 0) {
        std::string bytes;
        if (platform::ReadWholeFile(path, bytes)) {
            std::deque<std::string> lines;
            size_t start = 0;
            while (start < bytes.size()) {
                size_t end = bytes.find('\n', start);
                if (end == std::string::npos) end = bytes.size();
                std::string_view line(bytes.data() + start, end - start);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                if (IsStagedRecordLine(line)) {
                    lines.emplace_back(line);
                    if (lines.size() > room) lines.pop_front();
                }
                // Skips the newline; a last line without one ends the loop because start then
                // passes the end of bytes.
                start = end + 1;
            }
            m_records.insert(m_records.begin(), std::make_move_iterator(lines.begin()),
                             std::make_move_iterator(lines.end()));
        }
    }
    // The file is emptied whenever it exists, even when room was 0 or the read failed, so staged
    // lines that did not fit are gone.
    if (platform::PathExists(path)) (void)platform::ReplaceFileAtomically(path, std::string());
}

void RecordConsumer::DumpStaged() {
    platform::MutexLock lock(m_recordsLock);
    DumpStagedLocked();
}

void RecordConsumer::DumpStagedLocked() {
    if (m_stagingPath.empty()) return;
    std::string bytes;
    for (const std::string& record : m_records) {
        bytes += record;
        bytes += '\n';
    }
    // Unwritable staging: nothing is written and nothing is reported.
    (void)platform::ReplaceFileAtomically(platform::Utf8ToWide(m_stagingPath), bytes);
}

void RecordConsumer::Close() {
    std::unique_ptr<BatchSender> released;
    {
        platform::MutexLock flush(m_flushLock);
        platform::MutexLock lock(m_recordsLock);
        LoadStagedLocked();
        DumpStagedLocked();
        // The sender leaves the object while both locks are held, but it is destroyed only when
        // `released` goes out of scope, after the locks are released.
        released = std::move(m_sender);
    }
}

size_t RecordConsumer::QueuedCount() const {
    platform::MutexLock lock(m_recordsLock);
    return m_records.size();
}

std::deque<std::string> RecordConsumer::Snapshot() const {
    platform::MutexLock lock(m_recordsLock);
    return m_records;
}

}  // namespace usage_analytics
