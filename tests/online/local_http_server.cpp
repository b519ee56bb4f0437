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
    static WinsockSession session;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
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
    if (m_listener == INVALID_SOCKET) return;
    if (::listen(m_listener, SOMAXCONN) != 0) {
        ::closesocket(m_listener);
        m_listener = INVALID_SOCKET;
        return;
    }
    m_thread = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    if (m_listener != INVALID_SOCKET) ::closesocket(m_listener);  // ends the accept loop
    if (m_thread.joinable()) m_thread.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::Serve(const std::string& path, const std::string& body) {
    std::lock_guard lock(m_mutex);
    m_bodies[path] = body;
}

void LocalHttpServer::ServeHuge(const std::string& path, const std::string& prefix, size_t totalBytes) {
    std::lock_guard lock(m_mutex);
    m_bodies[path] = prefix;
    m_hugeSizes[path] = totalBytes;
}

void LocalHttpServer::Forget(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_bodies.erase(path);
    m_hugeSizes.erase(path);
}

void LocalHttpServer::AcceptLoop() {
    for (;;) {
        const SOCKET connection = ::accept(m_listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) return;
        Answer(connection);
        ::closesocket(connection);
    }
}

void LocalHttpServer::Answer(SOCKET connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    ++m_requests;

    std::string status = "200 OK";
    std::string contentType = "text/plain";
    std::string body;
    size_t bodySize = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_bodies.find(path);
        const auto huge = m_hugeSizes.find(path);
        if (found != m_bodies.end()) {
            body = found->second;
            bodySize = huge != m_hugeSizes.end() ? huge->second : body.size();
        } else {
            status = "404 File not found";
            contentType = "text/html";
            body =
                "<html><head><title>Error response</title></head><body><h1>Error response</h1>"
                "<p>Error code: 404</p></body></html>\n";
            bodySize = body.size();
        }
    }
    const std::string head = "HTTP/1.0 " + status + "\r\nContent-Type: " + contentType +
                             "\r\nContent-Length: " + std::to_string(bodySize) + "\r\nConnection: close\r\n\r\n";
    // A client that stops reading without hanging up would hold the server for ever otherwise.
    const DWORD sendTimeoutMs = 5000;
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendTimeoutMs),
                 sizeof sendTimeoutMs);
    size_t bodySent = 0;
    if (SendAll(connection, head.data(), head.size()) == head.size()) {
        bodySent = SendAll(connection, body.data(), body.size());
        const std::string filler(kHugeChunkBytes, 'x');
        while (bodySent >= body.size() && bodySent < bodySize) {
            ::Sleep(kHugeChunkPauseMs);
            const size_t chunk = std::min(filler.size(), bodySize - bodySent);
            const size_t sent = SendAll(connection, filler.data(), chunk);
            bodySent += sent;
            if (sent < chunk) break;  // the client hung up or stopped reading
        }
    }
    m_lastBodyBytesSent = bodySent;
    ++m_answered;
}

unsigned short UnusedLocalPort() {
    unsigned short port = 0;
    const SOCKET s = BindLoopback(port);
    if (s != INVALID_SOCKET) ::closesocket(s);
    return port;
}
