#pragma once
// A one-request HTTP server on 127.0.0.1 for tests of the game's web requests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/support/deadline.h"

namespace qb::testing {

/// A one-request HTTP server on 127.0.0.1: answers the first connection with `response` and
/// stops. It gives up after a few seconds without a client (longer when emulated), so a test
/// never hangs.
class OneShotServer {
public:
    explicit OneShotServer(std::string response) : response_(std::move(response)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 1);
        timeval timeout{StretchedSeconds(5), 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        thread_.join();
        ::close(fd_);
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& request() const { return request_; }

private:
    void Serve() {
        int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        timeval timeout{StretchedSeconds(5), 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[4096];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(n));
        }
        ::send(client, response_.data(), response_.size(), 0);
        ::close(client);
    }

    std::string response_;
    std::string request_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

/// A whole response with that status line and body.
inline std::string Http(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/csv\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace qb::testing
