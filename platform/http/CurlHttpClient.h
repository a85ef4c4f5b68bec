#pragma once

#include <memory>
#include <string>

#include "HttpClient.h"

namespace korvane {

// HttpClient over libcurl: one connection handle kept for the client's life (its cookies too), http and
// https only, connect and stall time-outs. Blocking: the calling thread waits for the transfer except
// inside the progress handlers.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpSettings settings);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse get(const std::string& url, const HttpProgress& progress = {}) override;

private:
    struct Transfer;
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);

    HttpSettings settings_;
    void* handle_ = nullptr;   // CURL*
    void* headers_ = nullptr;  // curl_slist*, the request's extra headers
    bool busy_ = false;
};

}  // namespace korvane
