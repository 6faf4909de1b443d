#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP/1.1 server on 127.0.0.1 (a port the system picks) for tests: each
// path gets a canned reply, every request target is recorded, and a reply
// may misbehave on purpose: arrive slowly, never come, stall after its
// headers, send less than its Content-Length, send a body without end, or
// close the listening socket so that the next connection is refused.
// Unknown paths answer 404. Each connection has a thread of its own and is
// closed after its reply, so a stalled one holds up no other; all of them
// end when the client goes away or the server is destroyed.
class TestHttpServer final {
public:
    enum class Behaviour {
        // The status, headers and body as given (in pieces, if so set).
        Answer,
        // Accepts the connection and never answers.
        NeverAnswer,
        // Sends its headers, promising a few bytes more than the body, then nothing.
        HeadersThenStall,
        // Promises twice the body (and one byte) and closes after the body.
        ShortBody,
        // Sends no length and an endless body of 'x'.
        EndlessBody,
    };

    struct Reply {
        Behaviour behaviour = Behaviour::Answer;
        int status = 200;
        std::string body{};
        std::vector<std::string> headers{};
        bool contentLength = true;
        // The body in pieces of this size with a pause before each (0: at once).
        std::size_t chunkBytes = 0;
        std::chrono::milliseconds chunkPause{0};
        // Runs on the connection's thread when the request has arrived.
        std::function<void()> onRequest{};
        // After this request no connection is accepted any more.
        bool refuseLater = false;
    };

    TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    ~TestHttpServer();

    void route(const std::string& path, Reply reply);
    // Connections are refused from now on.
    void stopListening();

    [[nodiscard]] std::string host() const;
    // The update files' folder on this server: "http://127.0.0.1:PORT/vandra/".
    [[nodiscard]] std::string baseUrl() const;
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::vector<std::string> requests() const;
    [[nodiscard]] int countOf(const std::string& path) const;
    // Bytes of endless bodies sent so far.
    [[nodiscard]] std::uint64_t endlessBytesSent() const { return endlessBytes_; }

private:
    void serve();
    void answer(int connection);
    // Holds the connection until the client closes it or the server stops.
    void hold(int connection) const;
    bool pause(std::chrono::milliseconds duration) const;
    bool sendAll(int connection, const std::string& bytes) const;
    // Called with mutex_ held.
    void closeListenerLocked();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> endlessBytes_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};
