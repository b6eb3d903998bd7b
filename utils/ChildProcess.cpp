#include "utils/ChildProcess.h"

#include "utils/Exception.h"

namespace Utils {

void ChildProcess::Launch(const std::wstring& commandLine) {
    if (commandLine.size() >= kCommandLineChars) throw Exception();
    int error = 0;
    if (!m_process.Start(commandLine, error)) throw Exception();
}

}  // namespace Utils
