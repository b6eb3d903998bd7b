/*
 * Sends each diagnostic line to the installed sink, or else to stderr with a newline and a flush,
 * under one shared mutex.
 */
#include "analytics/collector/Diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace usage_analytics {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

DiagnosticSink& Sink() {
    static DiagnosticSink sink;
    return sink;
}

}  // namespace

void WriteDiagnostic(std::string_view line) {
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
        // The lock is held while the sink runs, so a sink must not itself call WriteDiagnostic or
        // SetDiagnosticSink.
        Sink()(line);
        return;
    }
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void SetDiagnosticSink(DiagnosticSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

}  // namespace usage_analytics
