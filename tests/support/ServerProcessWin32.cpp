/*
 * Under Wine, asks a broker on loopback to run the server. The argument list goes out as one JSON
 * array line, the first line of the reply becomes firstLine, and the open connection stands for
 * the running server. Ending the connection stops it, and the destructor waits for the broker to
 * close its side. TestTempBase maps the Unix temporary folder onto drive Z:.
 */
#include "ServerProcess.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <mutex>

namespace dltest {

namespace {

// The broker's address from ZX_TEST_BROKER ("127.0.0.1:<port>").
bool BrokerAddress(sockaddr_in& address) {
    const char* value = std::getenv("ZX_TEST_BROKER");
    if (!value || !*value) return false;
    const std::string text(value);
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(text.c_str() + colon + 1)));
    return inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) == 1;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void StartWinsock() {
    static std::once_flag once;
    // WSAStartup runs once per process, however many servers a test starts.
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

}  // namespace

std::string TestTempBase() {
    const char* base = std::getenv("TMPDIR");
    return std::string("Z:") + (base && *base ? base : "/tmp");
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv) {
    StartWinsock();
    sockaddr_in address;
    if (!BrokerAddress(address)) {
        std::fprintf(stderr, "ServerProcess: ZX_TEST_BROKER is not set; run the tests through scripts/wine-ctest.sh\n");
        return;
    }
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return;
    }
    std::string request = "[";
    for (size_t i = 0; i < argv.size(); ++i) request += (i ? "," : "") + JsonString(argv[i]);
    request += "]\n";
    if (send(s, request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size())) {
        closesocket(s);
        return;
    }
    // Reads one byte at a time until a newline or until the broker closes; m_child is set even
    // when the line stays empty.
    char c = 0;
    while (recv(s, &c, 1, 0) == 1 && c != '\n') m_firstLine += c;
    m_child = static_cast<intptr_t>(s);
}

ServerProcess::~ServerProcess() {
    if (m_child == -1) return;
    const SOCKET s = static_cast<SOCKET>(m_child);
    // The broker stops the server when the connection ends; waiting for its
    // close makes the stop as synchronous as on Linux.
    shutdown(s, SD_SEND);
    // Without a receive time-out, a broker that never closes would hang the destructor; 15 s
    // bounds the drain.
    DWORD timeout = 15000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    char buffer[256];
    while (recv(s, buffer, sizeof buffer, 0) > 0) {}
    closesocket(s);
}

}  // namespace dltest
