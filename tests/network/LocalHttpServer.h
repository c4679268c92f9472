// A small HTTP/1.0 server on 127.0.0.1 for the download tests: one thread,
// an ephemeral port on the loopback interface only, one connection at a
// time, and a deadline after which it stops by itself even if a test hangs.
// Each path is answered by a handler that writes raw bytes to the socket, so
// a test can send anything a bad server would: wrong statuses, endless or
// cut bodies, redirects to other schemes, nothing at all.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace nettest {

class LocalHttpServer {
public:
    // Writes the whole answer; returns when done (the connection is closed).
    using Handler = std::function<void(int socket)>;

    explicit LocalHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(30)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        deadline_ = std::chrono::steady_clock::now() + lifetime;
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }

    bool ok() const { return listener_ >= 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void on(const std::string& path, Handler h) { routes_[path] = std::move(h); }
    int requests() const { return requests_.load(); }

    static void send(int s, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    static std::string answer(int status, const std::string& reason, const std::string& body,
                              const std::string& extraHeaders = "") {
        return "HTTP/1.0 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
               "Connection: close\r\n\r\n" + body;
    }

    // Stalls until the client gives up (closes the connection) or the
    // server stops: a server that never sends the rest.
    void stallUntilClientLeaves(int s) const {
        char buf[256];
        while (!stopping()) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            if (::recv(s, buf, sizeof buf, 0) <= 0) return;
        }
    }

    // Whether the server is stopping (handlers that stall poll it).
    bool stopping() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

private:
    void serve() {
        while (!stopping()) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int s = ::accept(listener_, nullptr, nullptr);
            if (s < 0) continue;
            ++requests_;
            const std::string path = readPath(s);
            auto it = routes_.find(path);
            if (it != routes_.end()) it->second(s);
            else send(s, answer(404, "Not Found", "no such thing"));
            ::shutdown(s, SHUT_RDWR);
            ::close(s);
        }
    }
    std::string readPath(int s) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384 && !stopping()) {
            pollfd p{s, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, size_t(n));
        }
        const size_t a = head.find(' ');
        const size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
        return b == std::string::npos ? std::string() : head.substr(a + 1, b - a - 1);
    }

    int listener_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::map<std::string, Handler> routes_;
    std::thread thread_;
};

}  // namespace nettest
