/*
 * Queues one request's replies under a single mutex. Answerers add from any thread, and each add
 * sets the event. The connection waits on that event and drains the queue with Take, which resets
 * it. After an End reply or Close, further adds are dropped.
 */
#include "command_pipe/run_stream.h"

// Manual reset, starting unsignalled: it stays set until Take resets it under the lock, so an add
// made between two waits is still seen.
RunStream::RunStream() : m_ready(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void RunStream::AddLine(const std::string& row) {
    Add({ReplyTag::Line, {row}});
}

void RunStream::Add(PipeReply reply) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished || m_closed) return;
    if (m_pending.size() >= kMaxPending) {
        // The reply is dropped, but the event is set so the connection wakes and its Take closes
        // the stream.
        m_overflowed = true;
        ::SetEvent(m_ready.get());
        return;
    }
    const bool end = reply.tag == ReplyTag::End;
    m_pending.push_back(std::move(reply));
    if (end) m_finished = true;
    ::SetEvent(m_ready.get());
}

void RunStream::Finish(PipeResult result, const std::string& reason) {
    Add(EndReply(result, reason));
}

bool RunStream::Finished() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

std::vector<PipeReply> RunStream::Take() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ::ResetEvent(m_ready.get());
    if (m_overflowed) {
        // The client read nothing for the whole of the run's rows: it is closed rather than fed.
        m_closed = true;
        m_pending.clear();
        return {};
    }
    return std::exchange(m_pending, {});
}

void RunStream::Close() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_pending.clear();
}

bool RunStream::Closed() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}
