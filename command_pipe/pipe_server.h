#pragma once
// The tray program's end of the command pipe. A thread of its own listens for clients; each
// client is served on a thread of its own, so neither a slow client nor a long run ever holds up
// the window. A client sends one request within kRequestTimeoutMs and must take each reply
// within kReplyTimeoutMs, or it is dropped.
#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/handles.h"
#include "command_pipe/pipe_protocol.h"
#include "command_pipe/run_stream.h"

// What the server asks of the tray program; called on the clients' threads.
class ICommandHandler {
public:
    // Adds the replies of a request (status fields, preview items, a run's rows) and finishes the
    // stream, now or later from any thread. A run that is refused finishes it at once with its reason.
    virtual void Answer(const PipeRequest& request, std::shared_ptr<RunStream> stream) = 0;
    // No new pipe instance could be made (error: the system's code): no client is served until
    // one can be. Called on the listening thread once per such spell; the server keeps retrying.
    virtual void OnListeningInterrupted(DWORD error) = 0;

protected:
    ~ICommandHandler() = default;
};

class CommandPipeServer {
public:
    static constexpr DWORD kRequestTimeoutMs = 2000;
    static constexpr DWORD kReplyTimeoutMs = 5000;
    static constexpr std::size_t kMaxClients = 8;  // served at once; more are turned away

    CommandPipeServer(ICommandHandler& handler, std::string pipeName, std::string sddl);
    ~CommandPipeServer();
    CommandPipeServer(const CommandPipeServer&) = delete;
    CommandPipeServer& operator=(const CommandPipeServer&) = delete;

    // Creates the pipe as its first instance and starts listening. False when the security
    // descriptor cannot be made or the name is already taken (by whatever process).
    bool Start();
    // Stops listening, ends every client's wait and waits for the clients' threads to end.
    void Stop();
    // How long the server waits before it tries again to make a pipe instance.
    static constexpr DWORD kInstanceRetryMs = 1000;

private:
    unique_hfile CreateInstance(bool first);
    static DWORD WINAPI ListenThread(LPVOID server);
    static DWORD WINAPI ClientThread(LPVOID context);
    void Listen(unique_hfile instance);
    // A new instance, retried until one is made or the server stops (then empty).
    unique_hfile NextInstance();
    bool Stopping() const;
    // The client threads that are still serving, after the ended ones are joined.
    std::size_t ServingClients();
    void Serve(HANDLE pipe);
    bool Write(HANDLE pipe, const PipeReply& reply);
    void WaitForClientToClose(HANDLE pipe);

    ICommandHandler& m_handler;
    std::string m_pipeName;
    std::string m_sddl;
    unique_handle m_stopEvent;
    unique_handle m_listenThread;
    unique_hfile m_firstInstance;  // handed to the listening thread as it starts
    // The clients' threads: started and joined by the listening thread, by Stop once it has ended.
    std::vector<unique_handle> m_clientThreads;
};
