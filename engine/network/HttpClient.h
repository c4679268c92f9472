// An asynchronous HTTP client on libcurl for downloads the game asks for
// (the title page's promotion picture). Each request runs on a worker thread;
// its result is delivered on the game thread through the scheduler, at the
// start of a frame, so callers never see another thread.
//
// Made for addresses that come from outside the game: only http and https,
// redirects limited in number and kept to http(s), a connect and a total
// time-out, and a size cap enforced while receiving (not trusted from the
// headers). A body that goes to a file is written to that file only; the
// caller decides what to do with it once the transfer has succeeded.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {

struct HttpRequest {
    std::string url;
    // Where the body goes; empty: kept in HttpResponse::body.
    std::string bodyFile;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    size_t maxBytes = size_t(2) << 20;  // 2 MiB
    long maxRedirects = 3;
};

struct HttpResponse {
    bool succeeded = false;  // a 2xx answer, received completely, within the limits
    long status = 0;         // the final HTTP status, 0 when none came
    std::string error;       // why it failed, for the log
    std::string body;        // when no bodyFile was given
    size_t bytes = 0;        // body bytes received
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient* getInstance();

    // Starts the request; `done` runs later on the game thread (never inside
    // this call). A request for an address that is not http(s) fails
    // without any network access.
    void send(const HttpRequest& request, Callback done);

    // Requests started and not yet delivered.
    int pending() const;

    // Runs a request on the calling thread (the worker's body; tests).
    static HttpResponse perform(const HttpRequest& request);

    // True for an absolute http:// or https:// address with a host.
    static bool isAllowedUrl(const std::string& url);

    ~HttpClient();

private:
    HttpClient();
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace eng
