/*
 * Runs a small HTTP server on the loopback interface for tests. The constructor binds a port the
 * system chooses and starts a serving thread, which accepts connections and gives each its own
 * thread. Each connection thread reads the request head, records the target and answers from the
 * route table. Routes, recorded targets and the listener descriptor are shared under mutex_, while
 * every loop polls with a 20 ms timeout and checks stopping_ so that the destructor can join all
 * threads. Replies can be normal, chunked with pauses, or deliberately broken, and a route can
 * stop the listener after its request.
 */
#include "platform/testing/TestHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives reason phrases for the statuses handled here; any other status gets a generic word.
const char* reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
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

} // namespace

TestHttpServer::TestHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server cannot listen");
    port_ = ntohs(address.sin_port);
    // The thread starts last, after port_ and listener_ are set, since serve reads listener_ at
    // once.
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer()
{
    // Every loop checks stopping_ at least every 20 ms, so the joins below end promptly.
    stopping_ = true;
    thread_.join();
    // Connection threads are joined after the serving thread, so the list can no longer grow while
    // it is walked.
    for (std::thread& connection : connections_)
        connection.join();
    if (listener_ >= 0)
        ::close(listener_);
}

void TestHttpServer::route(const std::string& path, Reply reply)
{
    const std::lock_guard lock(mutex_);
    // A later route for the same path replaces the earlier one; answers read the table under the
    // same mutex.
    routes_[path] = std::move(reply);
}

void TestHttpServer::closeListenerLocked()
{
    // Shutting the socket down stops it listening at once, also while the
    // serving thread waits on it; that thread closes the descriptor.
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
}

void TestHttpServer::stopListening()
{
    const std::lock_guard lock(mutex_);
    closeListenerLocked();
}

std::string TestHttpServer::host() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string TestHttpServer::baseUrl() const
{
    return "http://" + host() + "/vandra/";
}

std::vector<std::string> TestHttpServer::requests() const
{
    const std::lock_guard lock(mutex_);
    // A copy is returned, so callers can read it while connection threads keep adding targets.
    return requests_;
}

int TestHttpServer::countOf(const std::string& path) const
{
    int count = 0;
    for (const std::string& target : requests()) {
        // The query string is cut off, so "/a?x=1" and "/a" count as the same path.
        if (target.substr(0, target.find('?')) == path)
            ++count;
    }
    return count;
}

bool TestHttpServer::pause(std::chrono::milliseconds duration) const
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        // Returns false as soon as the server stops, so a chunked reply ends within about 5 ms of
        // the stop.
        if (stopping_)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Sends everything unless the client has gone or the server stops.
bool TestHttpServer::sendAll(int connection, const std::string& bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (stopping_)
            return false;
        pollfd ready{connection, POLLOUT, 0};
        // The 20 ms timeout lets the loop see stopping_ while the client is not reading.
        if (::poll(&ready, 1, 20) < 0)
            return false;
        if (!(ready.revents & POLLOUT)) {
            if (ready.revents & (POLLERR | POLLHUP))
                return false;
            continue;
        }
        // MSG_NOSIGNAL keeps a closed client from raising SIGPIPE, and MSG_DONTWAIT keeps send
        // from blocking past the stop check.
        const ssize_t n = ::send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // Zero bytes sent or any error other than EAGAIN or EINTR ends the send as failed.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void TestHttpServer::serve()
{
    while (!stopping_) {
        int listener = -1;
        {
            const std::lock_guard lock(mutex_);
            listener = listener_;
        }
        // After the listener is closed it reads -1, and the loop idles until stopping_ is set.
        if (listener < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd waiting{listener, POLLIN, 0};
        // Timeouts and poll errors both go round again to recheck stopping_.
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // A listener shut down by stopListening() fails here; it is closed once.
            if (errno == EINVAL) {
                // The lock keeps a route's closeListenerLocked from touching the descriptor while
                // it is closed here.
                const std::lock_guard lock(mutex_);
                ::close(listener_);
                listener_ = -1;
            }
            continue;
        }
        // Only this thread adds to the list, and the destructor joins it first.
        connections_.emplace_back([this, connection] {
            answer(connection);
            ::close(connection);
        });
    }
}

void TestHttpServer::hold(int connection) const
{
    // Reads and discards whatever the client sends, keeping the connection open without answering
    // until the client closes or the server stops.
    char buffer[4096];
    while (!stopping_) {
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 20) < 0)
            return;
        if (waiting.revents & (POLLIN | POLLHUP | POLLERR)) {
            if (::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
                return;
        }
    }
}

void TestHttpServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    // The head is read until the blank line ending it or 64 KiB; any body bytes read with it are
    // ignored.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd waiting{connection, POLLIN, 0};
        if (stopping_ || ::poll(&waiting, 1, 20) < 0)
            return;
        if (!(waiting.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return;
    // The target is the text between the first two spaces, e.g. "GET /a?b HTTP/1.1" gives "/a?b";
    // without two spaces no answer is sent.
    const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);

    // Unrouted paths answer 404; the whole target, query included, is recorded, but routes match
    // only the part before '?'.
    Reply reply{.status = 404, .body = "<html>Not Found</html>"};
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(target);
        const auto found = routes_.find(target.substr(0, target.find('?')));
        if (found != routes_.end())
            reply = found->second;
        // Before the reply goes out, so that the client's next connection finds no listener.
        if (reply.refuseLater)
            closeListenerLocked();
    }
    // The hook runs outside the lock, so it may call route() or stopListening() without
    // deadlocking on mutex_.
    if (reply.onRequest)
        reply.onRequest();

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    for (const std::string& header : reply.headers)
        head += header + "\r\n";
    switch (reply.behaviour) {
    case Behaviour::Answer:
        break;
    case Behaviour::NeverAnswer:
        // Sends nothing and holds the connection until the client leaves or the server stops.
        hold(connection);
        return;
    case Behaviour::HeadersThenStall:
        // Content-Length claims 10 bytes more than the body sent, and the connection is then held
        // open, so the client waits for bytes that never come.
        head += "Content-Length: " + std::to_string(reply.body.size() + 10) + "\r\n\r\n";
        if (sendAll(connection, head + reply.body))
            hold(connection);
        return;
    case Behaviour::ShortBody:
        // The announced length is twice the body plus one, e.g. 7 for a 3-byte body, and the
        // connection then closes, so the client sees the body cut short.
        head += "Content-Length: " + std::to_string(reply.body.size() * 2 + 1) + "\r\nConnection: close\r\n\r\n";
        sendAll(connection, head + reply.body);
        return;
    case Behaviour::EndlessBody: {
        head += "Connection: close\r\n\r\n";
        if (!sendAll(connection, head))
            return;
        // With no length given, 64 KiB pieces go out until sending fails or the server stops, and
        // endlessBytes_ counts each piece fully sent.
        const std::string piece(65536, 'x');
        while (sendAll(connection, piece))
            endlessBytes_ += piece.size();
        return;
    }
    }

    // Without contentLength the end of the body is marked only by the connection closing.
    if (reply.contentLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(connection, head))
        return;
    // chunkBytes 0 sends the body at once; otherwise each piece follows a pause of chunkPause,
    // e.g. 10 bytes in chunks of 4 go out as 4, 4 and 2.
    if (reply.chunkBytes == 0) {
        sendAll(connection, reply.body);
        return;
    }
    for (std::size_t at = 0; at < reply.body.size(); at += reply.chunkBytes) {
        if (!pause(reply.chunkPause) || !sendAll(connection, reply.body.substr(at, reply.chunkBytes)))
            return;
    }
}
