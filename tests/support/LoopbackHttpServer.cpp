/*
 * Runs a test HTTP server on a loopback socket: the constructor binds a kernel-chosen port and
 * starts one thread in Run, which accepts clients one after another and hands each to Handle.
 * Handle reads the request head, takes the path from the request line, logs it and looks up its
 * Route under mutex_, the same lock the test thread takes in Set, Requests and ClearRequests. It
 * then writes the response the route's Kind asks for. Stopping goes through the wake pipe: the
 * destructor sets stopping_ and writes one byte, and every poll here also watches the pipe's read
 * end.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrune_test {

namespace {

// When this much has arrived without a blank line, reading stops and the request line is parsed
// from what is there.
constexpr size_t kMaxRequest = 64 * 1024;

bool SendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a client that already closed fail with an error instead of
        // raising SIGPIPE in the test process.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // A send of 0 bytes or a real error ends the loop with false, so callers stop writing to
        // that client.
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool SendAll(int fd, const std::string& text)
{
    return SendAll(fd, text.data(), text.size());
}

const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Head(404, "Content-Length: 9\r\n") gives "HTTP/1.1 404 Not Found\r\nConnection:
// close\r\nContent-Length: 9\r\n\r\n"; extra must end in CRLF itself.
std::string Head(int status, const std::string& extra)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nConnection: close\r\n" + extra + "\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    if (pipe2(wake_, O_CLOEXEC) != 0)
        return;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port; getsockname then reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Any failure returns with port_ still 0 and no thread started, which Started() reports as
    // false.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Set before the wake byte, so a loop woken for any reason sees it and leaves.
    stopping_ = true;
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(wake_[1], &byte, 1);
    }
    if (thread_.joinable())
        thread_.join();
    // Sockets are closed only after the join, so the thread never polls a closed descriptor.
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::Serve(const std::string& path, const std::string& body, int status)
{
    Route route;
    route.body = body;
    route.status = status;
    Set(path, route);
}

void LoopbackHttpServer::Redirect(const std::string& path, const std::string& location, int status)
{
    Route route;
    route.kind = Kind::Redirect;
    route.location = location;
    route.status = status;
    Set(path, route);
}

void LoopbackHttpServer::Set(const std::string& path, const Route& route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = route;
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string LoopbackHttpServer::LastRequestHead() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastHead_;
}

void LoopbackHttpServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void LoopbackHttpServer::Run()
{
    while (!stopping_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake byte is never read, so once written the pipe stays readable and every later
        // poll, here, in Handle and in Waiting, sees the stop too.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        // A failed accept just goes back to polling.
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Handle(client);
        close(client);
    }
}

// Waits up to milliseconds; false when the server stops or the client hung up.
bool LoopbackHttpServer::Waiting(int client, int milliseconds)
{
    // Returns true on a timeout with nothing to read and on EINTR; data the client sends is read
    // and dropped, and a read of 0 bytes (the client closed) gives false.
    pollfd fds[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int ready = poll(fds, 2, milliseconds);
    if (ready < 0)
        return errno == EINTR;
    if (fds[1].revents)
        return false;
    if (fds[0].revents & (POLLHUP | POLLERR))
        return false;
    if (fds[0].revents & POLLIN) {
        char buffer[512];
        return recv(client, buffer, sizeof buffer, MSG_DONTWAIT) > 0;
    }
    return true;
}

void LoopbackHttpServer::Handle(int client)
{
    std::string request;
    char buffer[4096];
    // Each read waits up to 5 s; a timeout, the stop signal or a closed client drops the
    // connection without an answer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        pollfd fds[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, 5000) <= 0 || fds[1].revents)
            return;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    const size_t first = request.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : request.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    // "GET /a/b HTTP/1.1": first is 3, second is 8, so the path is the 4 characters from index 4,
    // "/a/b".
    const std::string path = request.substr(first + 1, second - first - 1);
    Route route;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(path);
        // The head stops before the blank line; a request cut off at kMaxRequest has none, so the
        // whole text is kept.
        lastHead_ = request.substr(0, request.find("\r\n\r\n"));
        const auto found = routes_.find(path);
        if (found != routes_.end()) {
            route = found->second;
            known = true;
        }
    }
    // Unknown paths are still logged above before the 404 with its 9-byte body.
    if (!known) {
        SendAll(client, Head(404, "Content-Length: 9\r\n") + "not found");
        return;
    }
    // Stall and Drip also advertise the full body length, though Stall sends none of it.
    const std::string length = "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    switch (route.kind) {
    case Kind::Body:
        SendAll(client, Head(route.status, length) + route.body);
        break;
    case Kind::BodyNoLength:
        SendAll(client, Head(route.status, "") + route.body);
        break;
    case Kind::ShortBody:
        // Advertises 100 bytes more than it sends, so the client sees the connection end before
        // the body is complete.
        SendAll(client,
                Head(route.status, "Content-Length: " + std::to_string(route.body.size() + 100) + "\r\n") + route.body);
        break;
    case Kind::Stall:
        // Keeps the connection open until the client leaves or the server stops.
        if (SendAll(client, Head(route.status, length)))
            while (Waiting(client, 1000)) {
            }
        break;
    case Kind::Drip:
        if (SendAll(client, Head(route.status, length))) {
            // Each byte waits first for Waiting, which returns after about 50 ms when the client
            // is quiet, and the loop stops early when the client leaves.
            for (size_t i = 0; i < route.body.size() && Waiting(client, 50); ++i) {
                if (!SendAll(client, route.body.data() + i, 1))
                    break;
            }
        }
        break;
    case Kind::Redirect:
        SendAll(client, Head(route.status, "Location: " + route.location + "\r\nContent-Length: 0\r\n"));
        break;
    case Kind::Generated: {
        const std::string head = route.withLength
                                     ? Head(route.status, "Content-Length: " + std::to_string(route.size) + "\r\n")
                                     : Head(route.status, "");
        if (!SendAll(client, head))
            break;
        const std::string chunk(64 * 1024, 'x');
        // Sends 64 KiB chunks, checking stopping_ between them; size 150000 goes out as 65536,
        // 65536 and 18928.
        for (std::int64_t left = route.size; left > 0 && !stopping_;) {
            const size_t n = static_cast<size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
            if (!SendAll(client, chunk.data(), n))
                break;
            left -= static_cast<std::int64_t>(n);
        }
        break;
    }
    }
    // Half-closing ends what the client reads; Run closes the socket after Handle returns.
    shutdown(client, SHUT_WR);
}

}  // namespace kestrune_test
