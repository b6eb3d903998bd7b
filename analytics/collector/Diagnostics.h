#pragma once
// The collector's diagnostic lines. They go to standard error, one line per
// call; tests install a sink to read them. Thread-safe.
#include <functional>
#include <string_view>

namespace usage_analytics {

void WriteDiagnostic(std::string_view line);

using DiagnosticSink = std::function<void(std::string_view)>;
// Replaces the destination for every thread; an empty sink restores stderr.
void SetDiagnosticSink(DiagnosticSink sink);

}  // namespace usage_analytics
