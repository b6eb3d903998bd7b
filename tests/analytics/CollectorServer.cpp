#include "CollectorServer.h"

#include "ServerProcess.h"
#include "platform/Curl.h"

#include <cstdlib>

#ifndef ZX_COLLECTOR_SERVER_SCRIPT
#error "ZX_COLLECTOR_SERVER_SCRIPT must name tools/collector-server/collector_server.py"
#endif

namespace testsupport {
namespace {

// This is the libcurl write callback. Returning the full size*count tells libcurl every byte was
// taken; any other value would abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string HttpGet(const std::string& url, long* status, const std::string& caFile) {
    // A function-local static runs curl_global_init once per process, before the first handle is
    // made.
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
    if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    const CURLcode code = curl_easy_perform(curl);
    // Stays -1 when the transfer failed, a value no HTTP status can take, so callers comparing
    // with 200 see a failure.
    long http = -1;
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_easy_cleanup(curl);
    if (status) *status = http;
    return body;
}

CollectorServer::CollectorServer(const std::string& tlsFolder) {
    curl_global_init(CURL_GLOBAL_ALL);
    std::vector<std::string> argv{"python3", ZX_COLLECTOR_SERVER_SCRIPT};
    if (!tlsFolder.empty()) {
        argv.insert(argv.end(), {"--tls-localhost", tlsFolder});
        m_caFile = tlsFolder + "/cert.pem";
    }
    m_process = std::make_unique<dltest::ServerProcess>(argv);
    // atoi gives 0 when the first line is not a number, which leaves ok() false.
    m_port = std::atoi(m_process->firstLine().c_str());
}

CollectorServer::~CollectorServer() = default;

std::string CollectorServer::BaseUrl() const {
    return (m_caFile.empty() ? "http://127.0.0.1:" : "https://localhost:") + std::to_string(m_port);
}

std::string CollectorServer::Get(const std::string& path, long* status) {
    return HttpGet(BaseUrl() + path, status, m_caFile);
}

bool CollectorServer::SetMode(const std::string& query) {
    long status = 0;
    // An empty query requests the control path without '?', returning the server to normal
    // answers.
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
            // Entries missing either member are skipped, and a body that does not parse gives an
            // empty list.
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
