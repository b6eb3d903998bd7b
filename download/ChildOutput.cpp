/*
 * Runs one child program for the worker that owns it. Launch creates and starts the process
 * object, Read takes one block of standard output at a time, DrainUntilExit empties the pipe until
 * the program ends, and Finish waits, closes and releases it. Launch must succeed before any of
 * the others is called, and Finish ends the pointer's use.
 */
#include "download/ChildOutput.h"

#include "utils/Convert.h"
#include "utils/Exception.h"

#include <cstring>

namespace download::ChildOutput {

bool Launch(std::unique_ptr<Utils::ChildProcess>& process, const std::wstring& commandLine) {
    process = std::make_unique<Utils::ChildProcess>();
    try {
        process->Launch(commandLine);
    } catch (const Utils::Exception&) {
        // A failed start drops the half-made object, so the caller's pointer is null, as the false
        // answer promises.
        process.reset();
        return false;
    }
    return true;
}

void Finish(std::unique_ptr<Utils::ChildProcess>& process) {
    process->Wait();
    process->Close();
    process.reset();
}

Block Read(Utils::ChildProcess& process, uint32_t codePage, std::wstring& text, size_t& bytesRead) {
    text.clear();
    bytesRead = 0;
    // A quiet wait returns before any read, so the caller can check whether the program has ended.
    if (!process.WaitStdout(kWaitMs)) return Block::Quiet;
    char buffer[kBlockBytes];
    const long n = process.ReadStdout(buffer, sizeof buffer);
    if (n <= 0) return Block::Closed;
    bytesRead = static_cast<size_t>(n);
    // Decoding stops at the first zero byte, while bytesRead keeps the full count. For example, 10
    // bytes "ab\0…" decode to "ab" with bytesRead 10.
    const void* zero = std::memchr(buffer, 0, bytesRead);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - buffer) : bytesRead;
    text = Utils::ToWide(std::string_view(buffer, length), codePage);
    return Block::Text;
}

void DrainUntilExit(Utils::ChildProcess& process) {
    char buffer[kBlockBytes];
    // A quiet wait only loops back to the exit check; the loop ends when the program exits or its
    // output closes.
    while (process.ExitCode() == platform::kStillActive) {
        if (!process.WaitStdout(kWaitMs)) continue;
        if (process.ReadStdout(buffer, sizeof buffer) <= 0) break;  // output closed: only the exit is left
    }
}

}  // namespace download::ChildOutput
