#include "tests/online/local_http_server.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace {

struct WinsockSession {
    WinsockSession() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockSession() { ::WSACleanup(); }
};

// Binds a listening-capable socket to 127.0.0.1 on a port of the system's choice.
SOCKET BindLoopback(unsigned short& port) {
    // Function-local static: Winsock starts on the first bind and stays up until program exit,
    // shared by every server and by UnusedLocalPort.
    static WinsockSession session;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    // The port left at zero lets bind choose a free one, which getsockname then reads back.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

// The number of bytes the connection took: all of them unless the peer hung up.
size_t SendAll(SOCKET connection, const char* data, size_t size) {
    // send may take only part of the data, hence the loop; an error, hang-up or send timeout stops
    // it, so callers compare the result with size.
    size_t sent = 0;
    while (sent < size) {
        const int n = ::send(connection, data + sent, static_cast<int>(size - sent), 0);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    return sent;
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    m_listener = BindLoopback(m_port);
    // On failure m_listener stays INVALID_SOCKET and no thread starts.
    if (m_listener == INVALID_SOCKET) return;
    if (::listen(m_listener, SOMAXCONN) != 0) {
        ::closesocket(m_listener);
        m_listener = INVALID_SOCKET;
        return;
    }
    m_thread = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Closing the listener makes the blocking accept return INVALID_SOCKET; without it join would
    // wait for ever.
    if (m_listener != INVALID_SOCKET) ::closesocket(m_listener);  // ends the accept loop
    if (m_thread.joinable()) m_thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::Serve(const std::string& path, const std::string& body, const std::string& status,
                            const std::string& contentType) {
    ServedAnswer answer;
    answer.status = status;
    answer.contentType = contentType;
    answer.body = body;
    std::lock_guard lock(m_mutex);
    // Assigning the whole ServedAnswer replaces any earlier answer for the path, including huge or
    // slow settings.
    m_answers[path] = answer;
}

void LocalHttpServer::ServeHuge(const std::string& path, const std::string& prefix, size_t totalBytes) {
    ServedAnswer answer;
    // Only the prefix is stored; Answer pads it with 'x' bytes up to totalBytes. Status and
    // content type keep ServedAnswer's defaults.
    answer.body = prefix;
    answer.hugeSize = totalBytes;
    std::lock_guard lock(m_mutex);
    m_answers[path] = answer;
}

void LocalHttpServer::ServeSlowly(const std::string& path, const std::vector<std::string>& pieces, DWORD pauseMs,
                                  bool headFirst) {
    ServedAnswer answer;
    answer.pieces = pieces;
    answer.pauseMs = pauseMs;
    // headFirst sends the head before the first pause; otherwise it goes out just before the first
    // piece.
    answer.headFirst = headFirst;
    std::lock_guard lock(m_mutex);
    m_answers[path] = answer;
}

void LocalHttpServer::Forget(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_answers.erase(path);
}

void LocalHttpServer::AcceptLoop() {
    for (;;) {
        const SOCKET connection = ::accept(m_listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) return;
        // Connections are served one after another, so a slow answer delays the next accept.
        Answer(connection);
        ::closesocket(connection);
    }
}

void LocalHttpServer::Answer(SOCKET connection) {
    std::string request;
    char buffer[4096];
    // The request body is never read. A hang-up before the blank line returns without counting a
    // request or an answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t pathStart = request.find(' ') + 1;
    // The path sits between the first two spaces of the request line, query string included.
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    ++m_requests;

    ServedAnswer answer;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_answers.find(path);
        if (found != m_answers.end()) {
            // Copied under the lock, so sending holds no mutex and a concurrent Serve cannot
            // change the answer mid-send.
            answer = found->second;
        } else {
            answer.status = "404 File not found";
            answer.contentType = "text/html";
            answer.body =
                "<html><head><title>Error response</title></head><body><h1>Error response</h1>"
                "<p>Error code: 404</p></body></html>\n";
        }
    }
    // Example: ServeHuge("/h", "abc", 10000) advertises 10000 bytes, sends "abc" and then 9997
    // filler bytes.
    size_t bodySize = answer.hugeSize ? answer.hugeSize : answer.body.size();
    for (const std::string& piece : answer.pieces) bodySize += piece.size();
    const std::string head = "HTTP/1.0 " + answer.status + "\r\nContent-Type: " + answer.contentType +
                             "\r\nContent-Length: " + std::to_string(bodySize) + "\r\nConnection: close\r\n\r\n";
    // A client that stops reading without hanging up would hold the server for ever otherwise.
    const DWORD sendTimeoutMs = 5000;
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeoutMs),
                 sizeof sendTimeoutMs);
    if (!answer.pieces.empty()) {
        SendSlowly(connection, head, answer);
        return;
    }
    const std::string& body = answer.body;
    size_t bodySent = 0;
    // The body goes out only after the whole head was taken; otherwise bodySent stays 0.
    if (SendAll(connection, head.data(), head.size()) == head.size()) {
        bodySent = SendAll(connection, body.data(), body.size());
        const std::string filler(kHugeChunkBytes, 'x');
        // Filler runs only after the full prefix, in chunks of kHugeChunkBytes with a pause before
        // each; the last chunk shrinks to what remains. For plain answers bodySize equals
        // body.size(), so the loop does not run.
        while (bodySent >= body.size() && bodySent < bodySize) {
            ::Sleep(kHugeChunkPauseMs);
            const size_t chunk = std::min(filler.size(), bodySize - bodySent);
            const size_t sent = SendAll(connection, filler.data(), chunk);
            bodySent += sent;
            if (sent < chunk) break;  // the client hung up or stopped reading
        }
    }
    // Body bytes only, head excluded, recorded before m_answered is bumped.
    m_lastBodyBytesSent = bodySent;
    ++m_answered;
}

void LocalHttpServer::SendSlowly(SOCKET connection, const std::string& head, const ServedAnswer& answer) {
    bool headSent = false;
    size_t bodySent = 0;
    if (answer.headFirst) headSent = SendAll(connection, head.data(), head.size()) == head.size();
    for (const std::string& piece : answer.pieces) {
        ::Sleep(answer.pauseMs);
        // With headFirst false, the head is held back until after the first pause, so the client
        // also waits for the headers. A failed head send sends no pieces.
        if (!headSent && !answer.headFirst) headSent = SendAll(connection, head.data(), head.size()) == head.size();
        if (!headSent) break;
        const size_t sent = SendAll(connection, piece.data(), piece.size());
        bodySent += sent;
        if (sent < piece.size()) break;  // the client hung up
    }
    m_lastBodyBytesSent = bodySent;
    ++m_answered;
}

// Bind and close at once: the returned port was free a moment ago but has no listener, and it is 0
// if binding failed.
unsigned short UnusedLocalPort() {
    unsigned short port = 0;
    const SOCKET s = BindLoopback(port);
    if (s != INVALID_SOCKET) ::closesocket(s);
    return port;
}
