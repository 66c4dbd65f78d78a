#pragma once
// A small HTTP/1.1 server for tests: listens on 127.0.0.1 on a free port, serves fixed
// routes from one thread, one connection at a time, and logs the paths asked for. It
// never talks to anything but loopback clients, reads at most 64 KiB of a request, and
// stops (closing every socket) when it goes away.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrune_test {

class LoopbackHttpServer {
public:
    enum class Kind {
        Body,          // status, Content-Length, body
        BodyNoLength,  // status, body, then the connection closes
        ShortBody,     // Content-Length larger than the body sent, then close
        Stall,         // headers with a length, then nothing until the client leaves
        Drip,          // headers with a length, then one byte every 50 ms
        Redirect,      // status (302 unless set) with Location
        Generated,     // `size` bytes of 'x', with or without Content-Length (withLength)
    };
    struct Route {
        Kind kind = Kind::Body;
        int status = 200;
        std::string body;
        std::string location;
        std::int64_t size = 0;
        bool withLength = true;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Started() const { return port_ != 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;

    void Serve(const std::string& path, const std::string& body, int status = 200);
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    void Set(const std::string& path, const Route& route);

    // The paths requested so far, in order; and the request headers of the last one.
    std::vector<std::string> Requests() const;
    std::string LastRequestHead() const;
    void ClearRequests();

private:
    void Run();
    void Handle(int client);
    bool Waiting(int client, int milliseconds);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::string lastHead_;
    std::thread thread_;
};

}  // namespace kestrune_test
