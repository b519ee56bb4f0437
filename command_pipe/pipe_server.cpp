#include "command_pipe/pipe_server.h"

#include <memory>
#include <utility>

#include "command_pipe/pipe_security.h"

namespace {

constexpr DWORD kOutBufferSize = 64 * 1024;

// One overlapped operation on the pipe, waited for up to timeoutMs or until stop is signalled;
// cancelled (and its end awaited, so the buffer may go) when it does not complete. True when it
// completed with success; transferred gets the bytes moved.
template <typename Operation>
bool WaitOverlapped(HANDLE pipe, HANDLE stop, DWORD timeoutMs, DWORD& transferred, DWORD& error, Operation operation) {
    unique_handle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event.get();
    transferred = 0;
    error = ERROR_SUCCESS;
    if (!operation(&overlapped)) {
        error = ::GetLastError();
        if (error != ERROR_IO_PENDING) return false;
        const HANDLE waits[] = {event.get(), stop};
        if (::WaitForMultipleObjects(2, waits, FALSE, timeoutMs) != WAIT_OBJECT_0) ::CancelIoEx(pipe, &overlapped);
    }
    const BOOL done = ::GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
    error = done ? ERROR_SUCCESS : ::GetLastError();
    return done != FALSE;
}

struct ClientContext {
    CommandPipeServer* server;
    unique_hfile pipe;
};

}  // namespace

CommandPipeServer::CommandPipeServer(ICommandHandler& handler, std::string pipeName, std::string sddl)
    : m_handler(handler),
      m_pipeName(std::move(pipeName)),
      m_sddl(std::move(sddl)),
      m_stopEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CommandPipeServer::~CommandPipeServer() {
    Stop();
}

unique_hfile CommandPipeServer::CreateInstance(bool first) {
    PipeSecurity security(m_sddl);
    if (!security.Valid()) return {};
    // The first instance claims the name: if another process holds it already, creation fails
    // rather than joining that process's pipe.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    const DWORD pipeMode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    return unique_hfile(::CreateNamedPipeA(m_pipeName.c_str(), openMode, pipeMode, PIPE_UNLIMITED_INSTANCES,
                                           kOutBufferSize, pipe_protocol::kMaxRequestSize, 0, security.Attributes()));
}

bool CommandPipeServer::Start() {
    if (m_listenThread || !m_stopEvent) return false;
    m_firstInstance = CreateInstance(true);
    if (!m_firstInstance) return false;
    ::ResetEvent(m_stopEvent.get());
    m_listenThread.reset(::CreateThread(nullptr, 0, ListenThread, this, 0, nullptr));
    if (!m_listenThread) m_firstInstance.reset();
    return static_cast<bool>(m_listenThread);
}

DWORD WINAPI CommandPipeServer::ListenThread(LPVOID server) {
    auto* self = static_cast<CommandPipeServer*>(server);
    self->Listen(std::move(self->m_firstInstance));
    return 0;
}

void CommandPipeServer::Stop() {
    if (!m_listenThread) return;
    ::SetEvent(m_stopEvent.get());
    ::WaitForSingleObject(m_listenThread.get(), INFINITE);
    m_listenThread.reset();
    // The listening thread is gone, so the list no longer changes; each client's waits end at the
    // stop event.
    for (const unique_handle& thread : m_clientThreads) ::WaitForSingleObject(thread.get(), INFINITE);
    m_clientThreads.clear();
}

bool CommandPipeServer::Stopping() const {
    return ::WaitForSingleObject(m_stopEvent.get(), 0) == WAIT_OBJECT_0;
}

std::size_t CommandPipeServer::ServingClients() {
    std::erase_if(m_clientThreads,
                  [](const unique_handle& thread) { return ::WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
    return m_clientThreads.size();
}

unique_hfile CommandPipeServer::NextInstance() {
    bool reported = false;
    while (!Stopping()) {
        unique_hfile instance = CreateInstance(false);
        if (instance) return instance;
        if (!reported) m_handler.OnListeningInterrupted(::GetLastError());
        reported = true;
        ::WaitForSingleObject(m_stopEvent.get(), kInstanceRetryMs);
    }
    return {};
}

void CommandPipeServer::Listen(unique_hfile instance) {
    while (instance) {
        DWORD transferred = 0;
        DWORD error = 0;
        const bool connected = WaitOverlapped(
            instance.get(), m_stopEvent.get(), INFINITE, transferred, error,
            [&](OVERLAPPED* overlapped) { return ::ConnectNamedPipe(instance.get(), overlapped) != FALSE; });
        if (Stopping()) return;
        if (!connected && error != ERROR_PIPE_CONNECTED) {
            ::DisconnectNamedPipe(instance.get());  // a client that came and went: serve the next one
            continue;
        }
        if (ServingClients() >= kMaxClients) {
            ::DisconnectNamedPipe(instance.get());  // turned away: the client sees the pipe broken
            continue;
        }
        auto context = std::make_unique<ClientContext>(ClientContext{this, std::move(instance)});
        unique_handle thread(::CreateThread(nullptr, 0, ClientThread, context.get(), 0, nullptr));
        if (thread) {
            context.release();  // the client's thread owns it now
            m_clientThreads.push_back(std::move(thread));
        } else {
            ::DisconnectNamedPipe(context->pipe.get());
        }
        instance = NextInstance();
    }
}

DWORD WINAPI CommandPipeServer::ClientThread(LPVOID parameter) {
    const std::unique_ptr<ClientContext> context(static_cast<ClientContext*>(parameter));
    context->server->Serve(context->pipe.get());
    ::DisconnectNamedPipe(context->pipe.get());
    return 0;
}

bool CommandPipeServer::Write(HANDLE pipe, const PipeReply& reply) {
    const std::string message = EncodePipeReply(reply);
    DWORD written = 0;
    DWORD error = 0;
    return WaitOverlapped(pipe, m_stopEvent.get(), kReplyTimeoutMs, written, error,
                          [&](OVERLAPPED* overlapped) {
                              return ::WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr,
                                                 overlapped) != FALSE;
                          }) &&
           written == message.size();
}

// Disconnecting throws away what the client has not read yet: the server waits until the client
// closes its end (a read fails), reading and dropping whatever it still sends, for no longer in all
// than it would wait for a reply to be taken.
void CommandPipeServer::WaitForClientToClose(HANDLE pipe) {
    const ULONGLONG deadline = ::GetTickCount64() + kReplyTimeoutMs;
    char scrap[256];
    for (ULONGLONG now = ::GetTickCount64(); now < deadline; now = ::GetTickCount64()) {
        DWORD read = 0;
        DWORD error = 0;
        const bool more = WaitOverlapped(
            pipe, m_stopEvent.get(), static_cast<DWORD>(deadline - now), read, error, [&](OVERLAPPED* overlapped) {
                return ::ReadFile(pipe, scrap, sizeof(scrap), nullptr, overlapped) != FALSE;
            });
        if (!more && error != ERROR_MORE_DATA) return;  // closed, broken, or the wait ran out
    }
}

void CommandPipeServer::Serve(HANDLE pipe) {
    // One byte more than a request may have, so that a longer one is told from a full one.
    char request[pipe_protocol::kMaxRequestSize + 1] = {};
    DWORD read = 0;
    DWORD error = 0;
    const bool whole =
        WaitOverlapped(pipe, m_stopEvent.get(), kRequestTimeoutMs, read, error, [&](OVERLAPPED* overlapped) {
            return ::ReadFile(pipe, request, sizeof(request), nullptr, overlapped) != FALSE;
        });
    if (!whole && error != ERROR_MORE_DATA) return;  // silent, gone or cancelled: nothing to answer
    const bool tooLong = !whole || read > pipe_protocol::kMaxRequestSize;
    const auto parsed = tooLong ? std::nullopt : ParsePipeRequest(std::string_view(request, read));
    if (!parsed) {
        if (Write(pipe, EndReply(PipeResult::BadRequest, tooLong ? "request too long" : "unknown request"))) {
            WaitForClientToClose(pipe);
        }
        return;
    }

    auto stream = std::make_shared<RunStream>();
    m_handler.Answer(*parsed, stream);
    const HANDLE waits[] = {stream->ReadyEvent(), m_stopEvent.get()};
    bool ended = false;
    while (!ended) {
        if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) break;  // stopping
        const std::vector<PipeReply> replies = stream->Take();
        if (stream->Closed()) break;  // it read nothing for too long
        for (const PipeReply& reply : replies) {
            if (!Write(pipe, reply)) {
                stream->Close();
                return;
            }
            ended = reply.tag == ReplyTag::End;
        }
    }
    stream->Close();
    if (ended) WaitForClientToClose(pipe);
}
