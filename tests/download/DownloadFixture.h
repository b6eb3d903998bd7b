#pragma once
// A private folder with a random package served by the fault-injecting
// server, and the helpers the download tests share.
#include "TestServers.h"
#include "utils/Convert.h"
#include "utils/Md5.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace dltest {

// UTF-8 text as a path. Paths that may hold more than ASCII go through it:
// the Windows library reads a plain narrow string in the ANSI code page.
inline std::filesystem::path Path(const std::string& utf8) { return testenv::Utf8Path(utf8); }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(Path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(Path(path)); }

// The file: address of a local path; a Windows path ("Z:/...") is an
// absolute path after the empty host, like a Linux one.
inline std::string FileUrl(const std::string& path) {
    std::string url = "file://" + std::string(path.size() > 1 && path[1] == ':' ? "/" : "") + path;
    for (char& c : url)
        if (c == '\\') c = '/';
    return url;
}

inline std::wstring Wide(const std::string& utf8) { return Utils::ToWide(utf8, Utils::CP_UTF8_); }

inline int CountMethod(const std::vector<LoggedRequest>& requests, const std::string& method) {
    int n = 0;
    for (const auto& r : requests) n += r.method == method;
    return n;
}

// Starts `downloader`, lets it run for `runFor` and destroys it; the
// transfer alone would take far longer, so a prompt return shows that
// destruction cancelled it rather than waited for it.
template <class Downloader>
void DestroyWhileRunning(std::unique_ptr<Downloader>& downloader, std::chrono::milliseconds runFor) {
    downloader->Start();
    std::this_thread::sleep_for(runFor);
    const auto started = std::chrono::steady_clock::now();
    downloader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// nginx with a self-signed certificate serving `size` pseudo-random bytes,
// all in a private folder.
struct TlsPackageServer {
    explicit TlsPackageServer(size_t size)
        : package(WriteRandomFile(dir / "pkg.bin", size)), nginx(dir / "nginx", package, TlsOptions()) {}

    static NginxOptions TlsOptions() {
        NginxOptions options;
        options.tls = true;
        return options;
    }

    // The server's self-signed certificate, issued to "localhost": handed
    // to the engine as its only trusted authority, it must be accepted at
    // that name and nowhere else.
    std::string CertificatePath() const { return dir / "nginx/cert.pem"; }
    // The package's final address under the certificate's name (no
    // redirect, whose target would name the address the request used).
    std::string UrlAtCertifiedName() const {
        std::string url = nginx.Url(nginx.finalPath());
        const std::string ip = "127.0.0.1";
        url.replace(url.find(ip), ip.size(), "localhost");
        return url;
    }

    TempDir dir;
    std::string package;
    NginxServer nginx;
};

class FaultServerFixture : public ::testing::Test {
protected:
    void ServePackage(size_t size, const std::string& name = "pkg.bin") {
        files = dir / "files";
        std::filesystem::create_directories(files);
        std::filesystem::create_directories(dir / "out");
        package = WriteRandomFile(files + "/" + name, size, static_cast<unsigned>(size));
        packageName = name;
        md5 = Utils::FileMD5(Wide(package));
        if (!server) server = std::make_unique<FaultServer>(files);
        ASSERT_TRUE(server->ok()) << "the fault-injecting server did not start";
    }
    // The package's address with its digest folder and the given faults.
    std::string PackageUrl(const std::string& query = "", const std::string& digest = "") const {
        return server->Url("/pkg/" + (digest.empty() ? md5 : digest) + "/" + packageName +
                           (query.empty() ? "" : "?" + query));
    }
    std::string Target(const std::string& name = "package.exe") const { return dir / ("out/" + name); }

    TempDir dir;
    std::string files;
    std::string package;
    std::string packageName;
    std::string md5;
    std::unique_ptr<FaultServer> server;
};

}  // namespace dltest
