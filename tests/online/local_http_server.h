#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for the update-check tests: it answers every request with
// the body set for its path, or with a 404 page, and counts the requests it answered.
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class LocalHttpServer {
public:
    LocalHttpServer();  // listens on a free port at once
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return m_listener != INVALID_SOCKET; }
    std::string Url(const std::string& path) const;
    void Serve(const std::string& path, const std::string& body);
    void Forget(const std::string& path);  // the path answers 404 again
    int RequestCount() const { return m_requests; }

private:
    void AcceptLoop();
    void Answer(SOCKET connection);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_bodies;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens (taken from the system, then given back).
unsigned short UnusedLocalPort();
