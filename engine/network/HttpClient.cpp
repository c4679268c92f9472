/*
 * Runs HTTP GET requests through libcurl, each on its own detached worker thread. send() counts
 * the request and starts the worker, which calls the blocking perform() and queues the response on
 * the scheduler; the main thread then lowers the count and runs the callback. perform() checks the
 * address, gets the library's functions from curlApi(), lets onBody() store the body piece by
 * piece, and turns the outcome into either success or one error text. Failures travel inside the
 * response.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/SharedLibrary.h"

namespace eng {

// Shared by the client, its workers and the queued results, so the counter lives until the last of
// them is done with it.
struct HttpClient::State {
    std::atomic<int> pending{0};
};

namespace {

// What onBody() gets through its user pointer. The two flags tell perform() why the body was cut
// short, since libcurl reports the same write error for both.
struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    std::FILE* file = nullptr;
    bool overCap = false;
    bool writeFailed = false;
};

// libcurl calls this once per received piece; a return value other than n makes it give up the
// transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before storing, so a piece is kept whole or not at all. With a cap of 2097152 and
    // 2090000 bytes received, a piece of 16384 would make 2106384 and is refused; reaching the cap
    // exactly is allowed.
    if (t->response->bytes + n > t->request->maxBytes) {
        t->overCap = true;
        return 0;  // aborts the transfer
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->response->body.append(data, n);
    }
    t->response->bytes += n;
    return n;
}

// libcurl is opened by the first request (see SharedLibrary), with the few
// functions this client calls; `why` says what is missing when it cannot be.
struct Curl {
    bool ok = false;
    std::string why;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
};

const Curl& curlApi() {
    // A static local is initialised once even when several workers arrive together: the others
    // wait for the first. A failure is remembered as well, so later requests report it without
    // another attempt.
    static const Curl loaded = [] {
        static SharedLibrary library({"libcurl.so.4", "libcurl.so"});
        Curl c;
        c.ok = library.isOpen() && library.bind(c.global_init, "curl_global_init") &&
               library.bind(c.easy_init, "curl_easy_init") && library.bind(c.easy_setopt, "curl_easy_setopt") &&
               library.bind(c.easy_perform, "curl_easy_perform") && library.bind(c.easy_getinfo, "curl_easy_getinfo") &&
               library.bind(c.easy_cleanup, "curl_easy_cleanup") && library.bind(c.easy_strerror, "curl_easy_strerror");
        // Must succeed before any easy handle is made, and runs under the one-time initialisation
        // so that no two threads enter it together.
        if (c.ok) c.ok = c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!c.ok) c.why = "libcurl is not available (" + library.error() + ")";
        return c;
    }();
    return loaded;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool HttpClient::isAllowedUrl(const std::string& url) {
    size_t rest = 0;
    if (startsWithNoCase(url, "http://")) rest = 7;
    else if (startsWithNoCase(url, "https://")) rest = 8;
    else return false;
    if (url.size() <= rest || url[rest] == '/') return false;  // no host
    // The cast keeps bytes above 0x7f from turning negative where char is signed, which would make
    // them count as controls.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // no blanks or controls
    return true;
}

// Blocks until the transfer ends. It uses no client object, so any thread may call it.
HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    if (!isAllowedUrl(request.url)) {
        response.error = "refused address (only http and https): " + request.url;
        return response;
    }
    const Curl& api = curlApi();
    if (!api.ok) {
        response.error = api.why;
        return response;
    }
    CURL* curl = api.easy_init();
    if (!curl) {
        response.error = "libcurl could not start a transfer";
        return response;
    }
    Transfer t;
    t.request = &request;
    t.response = &response;
    if (!request.bodyFile.empty()) {
        // Creates or empties the file before anything is received, and a failed transfer leaves it
        // behind; `succeeded` tells whether its content is complete.
        t.file = std::fopen(request.bodyFile.c_str(), "wb");
        if (!t.file) {
            api.easy_cleanup(curl);
            response.error = "cannot write " + request.bodyFile;
            return response;
        }
    }
    // libcurl keeps the pointer and writes here during the transfer, so the buffer must outlive
    // easy_perform. It starts zeroed because not every error fills it.
    char errorText[CURL_ERROR_SIZE] = {0};
    api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With maxRedirects 0 a redirect is not followed, and its 3xx status ends up as an error
    // below.
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    // Stops early when the server announces a larger size; onBody() covers bodies whose size is
    // not announced.
    api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for time-outs
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    api.easy_setopt(curl, CURLOPT_USERAGENT, "tilegame");

    const CURLcode rc = api.easy_perform(curl);
    // Has to come before the cleanup, which frees the handle. The status stays 0 when no answer
    // arrived.
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    api.easy_cleanup(curl);
    bool closed = true;
    // fclose writes out what is still buffered, so a full disk may show only here; its result
    // therefore counts as a write failure.
    if (t.file) closed = std::fclose(t.file) == 0;

    // The flags are looked at before the general result code: an abort by onBody() also sets `rc`,
    // but with a less telling text.
    if (t.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
        response.error = "the body is larger than " + std::to_string(request.maxBytes) + " bytes";
    } else if (t.writeFailed || !closed) {
        response.error = "cannot write " + request.bodyFile;
    } else if (rc != CURLE_OK) {
        response.error = std::string(api.easy_strerror(rc)) + (errorText[0] ? std::string(": ") + errorText : "");
    } else if (response.status < 200 || response.status > 299) {
        // libcurl counts a 404 as a completed transfer here, so the status needs its own test. The
        // body of such an answer has been stored all the same.
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.succeeded = true;
    }
    return response;
}

HttpClient* HttpClient::getInstance() {
    // Never destroyed among the static objects: workers may still run at exit.
    static HttpClient* client = new HttpClient();
    return client;
}

HttpClient::HttpClient() : state_(std::make_shared<State>()) {}

HttpClient::~HttpClient() = default;

int HttpClient::pending() const { return state_->pending.load(); }

void HttpClient::send(const HttpRequest& request, Callback done) {
    // Counted before the thread exists, so pending() includes the request as soon as send()
    // returns.
    state_->pending.fetch_add(1);
    // Looked up on the calling thread; the worker receives just the pointer.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::shared_ptr<State> state = state_;
    std::thread worker([request, done = std::move(done), scheduler, state] {
        HttpResponse response = perform(request);
        if (!response.succeeded) log("http: %s: %s", request.url.c_str(), response.error.c_str());
        scheduler->performFunctionInMainThread([done, response, state] {
            // Lowered before the callback: when the only outstanding request is delivered,
            // pending() already reads 0 inside `done`.
            state->pending.fetch_sub(1);
            if (done) done(response);
        });
    });
    // The worker owns copies of everything it needs and ends by itself
    // within the request's total time-out; the scheduler lives as long as
    // the process.
    worker.detach();
}

}  // namespace eng
