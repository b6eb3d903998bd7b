#pragma once
// A test server (a script of tools/testserver) running for the lifetime of
// the object, whose first output line is kept. On Linux it is a child process
// whose standard input stays open while it runs (closing it asks the scripts
// to stop). Under Wine a Windows test cannot start Linux programs, so the
// server is started by tools/testserver/broker.py, which the test reaches over
// loopback at the address in ZX_TEST_BROKER ("127.0.0.1:<port>"); closing the
// connection stops the server the same way.
#include <cstdint>
#include <string>
#include <vector>

namespace dltest {

class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& argv);
    ~ServerProcess();  // asks the server to stop, waits up to 10 s, then kills it
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    const std::string& firstLine() const { return m_firstLine; }
    bool running() const { return m_child != -1; }

private:
    intptr_t m_child = -1;    // process id, or the broker connection
    intptr_t m_channel = -1;  // the server's standard input (Linux only)
    std::string m_firstLine;
};

// The folder for temporary test files: on Linux $TMPDIR or /tmp; under Wine
// the same Unix folder seen through drive Z:, so servers on the Linux side
// read and write the same files.
std::string TestTempBase();

}  // namespace dltest
