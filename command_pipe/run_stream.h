#pragma once
// The replies of one request on their way to a client: whoever answers (a run's worker, the
// window's thread) adds them from any thread; the client's connection takes them and writes them.
// Adding never waits for the client, so a client that stalls never holds up a run or the window.
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/handles.h"
#include "command_pipe/pipe_protocol.h"

class RunStream {
public:
    RunStream();
    RunStream(const RunStream&) = delete;
    RunStream& operator=(const RunStream&) = delete;

    // A log row of the run. Ignored once the stream is finished or closed, or past kMaxPending.
    void AddLine(const std::string& row);
    void Add(PipeReply reply);
    // The end reply; later additions are ignored.
    void Finish(PipeResult result, const std::string& reason = {});
    bool Finished() const;

    // The connection's side. Signalled while replies wait.
    HANDLE ReadyEvent() const { return m_ready.get(); }
    std::vector<PipeReply> Take();
    // The client is gone: whoever answers may stop adding.
    void Close();
    bool Closed() const;

    // Replies held for a client that reads none: beyond this, the client is given up.
    static constexpr std::size_t kMaxPending = 20000;

private:
    mutable std::mutex m_mutex;
    unique_handle m_ready;
    std::vector<PipeReply> m_pending;
    bool m_finished = false;
    bool m_closed = false;
    bool m_overflowed = false;
};
