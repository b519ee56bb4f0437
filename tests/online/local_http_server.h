#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for the update-check tests: it answers every request with
// the status and body set for its path, or with a 404 page, and counts the requests it answered.
// A path may also answer with a huge body made as it is sent, to see how much of it a client
// takes, or slowly, in pieces with pauses between them.
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    LocalHttpServer();  // listens on a free port at once
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return m_listener != INVALID_SOCKET; }
    std::string Url(const std::string& path) const;
    void Serve(const std::string& path, const std::string& body, const std::string& status = "200 OK",
               const std::string& contentType = "text/plain");
    // The body's pieces are sent one by one, each after a pause of pauseMs; with headFirst false
    // the head waits for the first pause too.
    void ServeSlowly(const std::string& path, const std::vector<std::string>& pieces, DWORD pauseMs,
                     bool headFirst = true);
    // The body is the prefix followed by 'x' up to totalBytes, sent as a fast network delivers it
    // (kHugeChunkBytes every kHugeChunkPauseMs) rather than as fast as a local copy; sending stops
    // when the client hangs up or takes nothing for five seconds.
    void ServeHuge(const std::string& path, const std::string& prefix, size_t totalBytes);
    void Forget(const std::string& path);             // the path answers 404 again
    int RequestCount() const { return m_requests; }   // counted as each request arrives
    int AnsweredCount() const { return m_answered; }  // counted when its answer has been sent
    // How many bytes of the last answer's body the connection took.
    size_t LastBodyBytesSent() const { return m_lastBodyBytesSent; }

    static constexpr size_t kHugeChunkBytes = 64 * 1024;
    static constexpr DWORD kHugeChunkPauseMs = 50;

private:
    void AcceptLoop();
    void Answer(SOCKET connection);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::mutex m_mutex;
    struct ServedAnswer {
        std::string status = "200 OK";
        std::string contentType = "text/plain";
        std::string body;                 // the prefix of a huge body
        size_t hugeSize = 0;              // a huge body's total size, 0 for the others
        std::vector<std::string> pieces;  // a slow body, sent piece by piece
        DWORD pauseMs = 0;                // before each piece of a slow body
        bool headFirst = true;
    };
    void SendSlowly(SOCKET connection, const std::string& head, const ServedAnswer& answer);

    std::map<std::string, ServedAnswer> m_answers;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answered{0};
    std::atomic<size_t> m_lastBodyBytesSent{0};
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens (taken from the system, then given back).
unsigned short UnusedLocalPort();
