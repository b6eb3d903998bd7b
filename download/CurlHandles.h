#pragma once
// Owners of libcurl's objects: an easy handle is cleaned up, a header list
// freed, on every path out of the code that made it.
#include "platform/Curl.h"

#include <memory>

namespace download {

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Null when libcurl could not make a handle.
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

inline EasyHandle NewEasyHandle() { return EasyHandle(curl_easy_init()); }

// Extra header lines of a request. libcurl reads the list during every
// transfer of a handle it is set on, so the list must outlive them.
class HeaderList {
public:
    // A line that cannot be added (no memory) is left out.
    void Append(const char* line) {
        if (curl_slist* longer = curl_slist_append(m_list.get(), line)) {
            (void)m_list.release();  // the same list, or a new one if it was empty
            m_list.reset(longer);
        }
    }
    [[nodiscard]] curl_slist* get() const { return m_list.get(); }

private:
    struct FreeAll {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    std::unique_ptr<curl_slist, FreeAll> m_list;
};

}  // namespace download
