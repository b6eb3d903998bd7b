#pragma once
// libcurl calls the engine's write, header and progress functions from its C
// frames, which an exception must not unwind through. Each such function runs
// its body through CurlCallback: an exception becomes the answer that ends
// the transfer (0 from a write or header function gives code 23, non-zero
// from a progress function 42), and the caller reports it like any other
// failed transfer.
namespace download {

template <class Result, class Body>
Result CurlCallback(Result ending, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return ending;
    }
}

}  // namespace download
