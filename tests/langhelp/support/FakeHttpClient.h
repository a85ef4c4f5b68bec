#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HttpClient.h"

namespace korvane::test {

// Answers GETs from a table, as a web site would: a body, or an HttpError for an address it lacks or
// marks as failing. Every requested address is recorded, in order, in a log that outlives the client (the
// program makes a fresh client for each download).
struct FakeWeb {
    std::map<std::string, std::string> bodies;
    std::map<std::string, std::string> failures;  // address -> error message
    std::vector<std::string> requested;
    int clientsMade = 0;
    // Runs at the start of each GET, before any answer (to look at the program's state at that moment).
    std::function<void(const std::string& url)> onGet;
    // How many bytes each progress step reports.
    std::size_t pieceSize = 1000;

    std::unique_ptr<HttpClient> makeClient();
};

class FakeHttpClient final : public HttpClient {
public:
    explicit FakeHttpClient(FakeWeb& web) : web_(web) {}

    HttpResponse get(const std::string& url, const HttpProgress& progress = {}) override {
        web_.requested.push_back(url);
        if (web_.onGet)
            web_.onGet(url);
        if (const auto failure = web_.failures.find(url); failure != web_.failures.end())
            throw HttpError(failure->second);
        const auto body = web_.bodies.find(url);
        if (body == web_.bodies.end())
            throw HttpError(url + ": HTTP/1.1 404 Not Found");
        const auto size = static_cast<std::int64_t>(body->second.size());
        if (progress.workBegin)
            progress.workBegin(size);
        for (std::int64_t done = 0; done < size;) {
            done = std::min<std::int64_t>(size, done + static_cast<std::int64_t>(web_.pieceSize));
            if (progress.work && !progress.work(done)) {
                if (progress.workEnd)
                    progress.workEnd();
                throw HttpCancelled();
            }
        }
        if (progress.workEnd)
            progress.workEnd();
        const std::string path = url.substr(0, url.find('?'));
        const bool page = path.size() > 4 && (path.ends_with(".php") || path.ends_with(".html"));
        return {body->second, page ? "text/html; charset=utf-8" : "application/octet-stream"};
    }

private:
    FakeWeb& web_;
};

inline std::unique_ptr<HttpClient> FakeWeb::makeClient() {
    ++clientsMade;
    return std::make_unique<FakeHttpClient>(*this);
}

}  // namespace korvane::test
