#pragma once
// Starting a runner's child program, reading its output in the blocks the
// status protocol is defined on, and ending it. Used only by the worker
// thread that owns the process.
#include "utils/ChildProcess.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace download::ChildOutput {

// Starts `commandLine` in a new `process`. False when it cannot be started
// (also for a command line of 1024 characters or more); `process` is then
// left empty.
[[nodiscard]] bool Launch(std::unique_ptr<Utils::ChildProcess>& process, const std::wstring& commandLine);

// Waits for the program to end, closes it and empties `process`.
void Finish(std::unique_ptr<Utils::ChildProcess>& process);

inline constexpr size_t kBlockBytes = 1024;
// How long one wait for output lasts before the reader looks at whether the
// program has ended; bounds how long a reader outlives its program.
inline constexpr int kWaitMs = 100;

enum class Block {
    Text,    // `text` holds the decoded block (possibly empty)
    Quiet,   // nothing arrived within kWaitMs
    Closed,  // the program closed its output (or the pipe failed)
};

// Waits up to kWaitMs, then reads up to kBlockBytes and decodes them, up to
// the first zero byte, with `codePage`. `bytesRead` tells a full block from a
// partial one.
[[nodiscard]] Block Read(Utils::ChildProcess& process, uint32_t codePage, std::wstring& text, size_t& bytesRead);

// Reads and discards output until the program ends, so that a program that
// keeps printing after its outcome cannot block on a full pipe.
void DrainUntilExit(Utils::ChildProcess& process);

}  // namespace download::ChildOutput
