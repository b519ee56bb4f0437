#pragma once
// The tray program's side of tarvelo-cli: serves the command pipe and answers its requests. Status,
// boost and restore are decided on the window's thread, like a click (WM_COMMANDLINEREQUEST); a
// preview is worked out on the client's own thread with a system layer of its own, since it
// changes nothing. A run's rows reach every client that asked for it through RunStreams, which the
// log panel feeds (Feed) and the end of the run finishes (FinishRuns).
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "autoboost/auto_boost_policy.h"
#include "command_pipe/pipe_protocol.h"
#include "command_pipe/pipe_server.h"
#include "command_pipe/run_stream.h"

// Posted by a client's thread to the window (wParam: a CommandLineRequest* the window takes over).
inline constexpr UINT WM_COMMANDLINEREQUEST = WM_APP + 20;

struct CommandLineRequest {
    PipeVerb verb;
    std::shared_ptr<RunStream> stream;
};

class CCommandLineRequests final : public ICommandHandler {
public:
    // folder: the program's folder, for the preview's list files.
    CCommandLineRequests(HWND window, std::string folder);
    ~CCommandLineRequests();

    // Starts serving the pipe of this session; false when it cannot (the name is taken).
    bool Start();
    void Stop();

    void Answer(PipeVerb verb, std::shared_ptr<RunStream> stream) override;

    // On the window's thread: the stream follows the run that just started.
    void Follow(RunKind kind, std::shared_ptr<RunStream> stream);
    // From any thread: a row of the log panel, for every client following a run.
    void Feed(const std::string& row);
    // On the window's thread: the run of this kind has ended.
    void FinishRuns(RunKind kind, PipeResult result);

private:
    struct Follower {
        RunKind kind;
        std::shared_ptr<RunStream> stream;
    };

    HWND m_window;
    std::string m_folder;
    std::unique_ptr<CommandPipeServer> m_server;
    std::mutex m_mutex;  // the followers: rows come from the runs' workers
    std::vector<Follower> m_followers;
};
