#pragma once
// A private virtual X server for one test process. The server picks a free
// display number itself and tells it back (-displayfd), so parallel test
// processes never race for a number; it dies with the process that started
// it if that process dies first.
#include <memory>
#include <string>

namespace sdltest {

class XvfbServer {
public:
    // Null, with the reason, when Xvfb is not installed or does not start.
    static std::unique_ptr<XvfbServer> Start(int width, int height, std::string& why);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", as DISPLAY names it.
    const std::string& DisplayName() const { return m_display; }

private:
    XvfbServer() = default;
    int m_pid = 0;
    std::string m_display;
};

// True when `program` is an executable file somewhere on PATH.
bool IsOnPath(const std::string& program);

}  // namespace sdltest
