/*
 * Runs GET requests on one libcurl easy handle that is reused for every call. The constructor sets
 * the options that stay the same for each transfer. get adds the URL, an error buffer and a
 * Transfer on its own stack, which the static callbacks onHeader and onBody fill through
 * ResponseHead, the progress handlers and the body limit. A callback stops the transfer by
 * returning 0. get then reports, in this order, a handler's exception, a cancel, an oversized
 * body, a libcurl error and a non-2xx status. busy_ refuses a second get while one runs.
 */
#include "CurlHttpClient.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>
#include <string_view>

#include "ResponseHead.h"

namespace korvane {

namespace {

void InitialiseCurlOnce() {
    static std::once_flag once;
    // call_once runs the global setup once per process, even when clients are made on several
    // threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// What one GET collects while libcurl runs it.
struct CurlHttpClient::Transfer {
    // The progress handlers are held by reference, which is valid because a Transfer lives only
    // inside get.
    Transfer(const HttpProgress& handlers, std::int64_t limit) : progress(handlers), maxBodyBytes(limit) {}

    const HttpProgress& progress;
    std::int64_t maxBodyBytes;
    ResponseHead head;
    bool begun = false;
    bool cancelled = false;
    bool tooLarge = false;
    std::string body;
    // A handler's exception may not cross libcurl's C frames: it is kept, the transfer stopped, and it
    // is thrown again once libcurl has returned.
    std::exception_ptr failure;

    void begin() {
        begun = true;
        if (progress.workBegin)
            progress.workBegin(head.announcedLength());
    }
};

CurlHttpClient::CurlHttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    InitialiseCurlOnce();
    handle_ = curl_easy_init();
    // A failed handle leaves handle_ null, and get then throws instead of transferring.
    if (handle_ == nullptr)
        return;
    if (!settings_.accept.empty())
        headers_ = curl_slist_append(nullptr, ("Accept: " + settings_.accept).c_str());
    // What stays the same for every transfer of this client, its cookie store above all.
    CURL* curl = static_cast<CURL*>(handle_);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx answer arrives as is and is refused as a non-success.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Without signals, libcurl's time-outs do not disturb other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings_.connectTimeout.count()));
    // A transfer that averages under 1 byte per second over stallTimeout seconds is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.stallTimeout.count()));
    // An empty file name turns on the cookie engine without reading a file, so cookies carry over
    // between gets on this handle.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (!settings_.userAgent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(headers_));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlHttpClient::onHeader);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHttpClient::onBody);
}

CurlHttpClient::~CurlHttpClient() {
    if (handle_)
        curl_easy_cleanup(static_cast<CURL*>(handle_));
    curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

std::size_t CurlHttpClient::onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    try {
        // Work begins at the end of the first successful head. Interim heads such as 100 Continue
        // are not successes, and `begun` keeps workBegin from running twice.
        if (t.head.addLine(std::string_view(data, size * count)) && t.head.success() && !t.begun)
            t.begin();
    } catch (...) {
        t.failure = std::current_exception();
        // A count other than the one given makes libcurl abort the transfer.
        return 0;
    }
    return size * count;
}

std::size_t CurlHttpClient::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!t.head.success())
        return bytes;  // an error page: only its status counts
    // The check comes before appending: with 10 bytes of room left, a 20-byte piece sets tooLarge
    // and adds nothing.
    if (static_cast<std::int64_t>(t.body.size() + bytes) > t.maxBodyBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.body.append(data, bytes);
    try {
        // `work` receives the running total, not the size of the piece.
        if (t.progress.work && !t.progress.work(static_cast<std::int64_t>(t.body.size()))) {
            t.cancelled = true;
            return 0;
        }
    } catch (...) {
        t.failure = std::current_exception();
        return 0;
    }
    return bytes;
}

HttpResponse CurlHttpClient::get(const std::string& url, const HttpProgress& progress) {
    if (!IsHttpAddress(url))
        throw HttpError("Only http and https addresses can be fetched: " + url);
    if (handle_ == nullptr)
        throw HttpError("The HTTP client could not be set up.");
    // A handler that calls get on this same client lands here; ClearBusy resets the flag on every
    // exit, exceptions included.
    if (busy_)
        throw HttpError("Another download is still running.");
    busy_ = true;
    struct ClearBusy {
        bool& busy;
        ~ClearBusy() { busy = false; }
    } clearBusy{busy_};

    CURL* curl = static_cast<CURL*>(handle_);
    Transfer t{progress, settings_.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The buffer lives on this stack, so the option is cleared right after the transfer.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);

    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // workEnd runs before any throw, so a transfer whose work began always ends its work.
    if (t.begun && progress.workEnd)
        progress.workEnd();
    // Stops caused by the callbacks come first, because libcurl's own result then only says that a
    // write failed.
    if (t.failure)
        std::rethrow_exception(t.failure);
    if (t.cancelled)
        throw HttpCancelled();
    if (t.tooLarge)
        throw HttpError(url + ": the answer is larger than " + std::to_string(settings_.maxBodyBytes) +
                        " bytes.");
    if (result != CURLE_OK) {
        const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        throw HttpError(url + ": " + detail);
    }
    if (!t.head.success()) {
        const std::string& status = t.head.statusLine();
        // For example, "url: HTTP/1.1 404 Not Found"; with no status line at all, "no HTTP
        // answer".
        throw HttpError(url + ": " + (status.empty() ? std::string("no HTTP answer") : status));
    }
    return {std::move(t.body), t.head.contentType()};
}

}  // namespace korvane
