#include "tests/online/local_http_server.h"

#include <ws2tcpip.h>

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

void SendAll(SOCKET connection, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const int n = ::send(connection, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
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

void LocalHttpServer::Forget(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_bodies.erase(path);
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

    std::string status = "200 OK";
    std::string contentType = "text/plain";
    std::string body;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_bodies.find(path);
        if (found != m_bodies.end()) {
            body = found->second;
        } else {
            status = "404 File not found";
            contentType = "text/html";
            body =
                "<html><head><title>Error response</title></head><body><h1>Error response</h1>"
                "<p>Error code: 404</p></body></html>\n";
        }
    }
    SendAll(connection, "HTTP/1.0 " + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ++m_requests;
}

unsigned short UnusedLocalPort() {
    unsigned short port = 0;
    const SOCKET s = BindLoopback(port);
    if (s != INVALID_SOCKET) ::closesocket(s);
    return port;
}
