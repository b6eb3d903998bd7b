#include "CollectorServer.h"

#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

#ifndef ZX_COLLECTOR_SERVER_SCRIPT
#error "ZX_COLLECTOR_SERVER_SCRIPT must name tools/collector-server/collector_server.py"
#endif

namespace testsupport {
namespace {

size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string HttpGet(const std::string& url, long* status, bool trustAnyCertificate) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    (void)initialised;
    std::string body;
    CURL* curl = curl_easy_init();
    if (!curl) return body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (trustAnyCertificate) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    const CURLcode code = curl_easy_perform(curl);
    long http = -1;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_easy_cleanup(curl);
    if (status) *status = http;
    return body;
}

CollectorServer::CollectorServer(const std::vector<std::string>& extraArguments) {
    curl_global_init(CURL_GLOBAL_ALL);
    int fds[2];
    if (pipe(fds) != 0) return;
    for (const std::string& a : extraArguments) m_tls = m_tls || a == "--tls-cert";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* script = ZX_COLLECTOR_SERVER_SCRIPT;
    // The system interpreter starts fastest; any python3 on PATH will do.
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::vector<char*> argv{const_cast<char*>(python), const_cast<char*>(script)};
    for (const std::string& a : extraArguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, python, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return;
    }
    m_pid = pid;
    std::string line;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    m_port = std::atoi(line.c_str());
}

CollectorServer::~CollectorServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string CollectorServer::CollectUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/collect?project=pc";
}

std::string CollectorServer::Get(const std::string& path, long* status) {
    return HttpGet((m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port) + path, status, m_tls);
}

bool CollectorServer::SetMode(const std::string& query) {
    long status = 0;
    Get("/control/mode" + (query.empty() ? std::string() : "?" + query), &status);
    return status == 200;
}

bool CollectorServer::Reset() {
    long status = 0;
    Get("/control/reset", &status);
    return status == 200;
}

std::vector<CollectorServer::Received> CollectorServer::Records() {
    std::vector<Received> out;
    const auto doc = testjson::Parse(Get("/control/records"));
    if (!doc) return out;
    if (const testjson::Value* records = doc->Get("records")) {
        for (const testjson::Value& entry : records->items) {
            const testjson::Value* status = entry.Get("status");
            const testjson::Value* record = entry.Get("record");
            if (status && record) out.push_back({static_cast<int>(status->number), *record});
        }
    }
    return out;
}

std::vector<testjson::Value> CollectorServer::Accepted() {
    std::vector<testjson::Value> out;
    for (Received& r : Records())
        if (r.status == 200) out.push_back(std::move(r.record));
    return out;
}

std::vector<testjson::Value> CollectorServer::Requests() {
    const auto doc = testjson::Parse(Get("/control/records"));
    if (!doc) return {};
    const testjson::Value* requests = doc->Get("requests");
    return requests ? requests->items : std::vector<testjson::Value>{};
}

}  // namespace testsupport
