#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace korvane {

// A transfer that failed: no connection, an error status from the server, a time-out, an address that is
// not http or https, or a body larger than the client takes. The message says which, for the user.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The receiver's progress handler asked to stop.
class HttpCancelled : public HttpError {
public:
    HttpCancelled() : HttpError("The download was cancelled.") {}
};

// What a transfer reports while it runs. Work begins once the server's answer to the request is known to
// be a success, with the length it announced (0 when it announced none); `work` follows every piece of
// the body with the bytes received so far and may return false to stop the transfer; work ends after
// the last piece, and also when the transfer failed once work had begun.
struct HttpProgress {
    std::function<void(std::int64_t expected)> workBegin;
    std::function<bool(std::int64_t received)> work;
    std::function<void()> workEnd;
};

struct HttpResponse {
    std::string body;
    std::string contentType;  // the Content-Type header, empty when the server sent none
};

// Plain GET requests over http and https. One transfer at a time per client: a GET started from inside a
// progress handler of the same client is refused.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The body of a 2xx answer; redirections are not followed. Throws HttpError.
    virtual HttpResponse get(const std::string& url, const HttpProgress& progress = {}) = 0;
};

// Makes a fresh client: each download starts with a client of its own.
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

struct HttpSettings {
    std::string userAgent;
    std::string accept;
    std::chrono::seconds connectTimeout{20};
    // A transfer that receives nothing for this long has failed, however long it ran before.
    std::chrono::seconds stallTimeout{30};
    std::int64_t maxBodyBytes = 32 * 1024 * 1024;
};

// Whether `url` starts with "http://" or "https://" (letter case ignored): the only addresses the program
// fetches, whatever a page links to.
bool IsHttpAddress(const std::string& url);

}  // namespace korvane
