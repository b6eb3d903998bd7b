#pragma once
// Reading a runner's child program output in the blocks the status protocol
// is defined on. Used only by the worker thread that owns the process.
#include "utils/ChildProcess.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ChildOutput {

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

}  // namespace ChildOutput
