#pragma once
// The tray program's side of tarvelo-cli: serves the command pipe and answers its requests. Status,
// boost and restore go to the window's thread (WM_COMMANDLINEREQUEST), where the run coordinator
// decides them as it decides a click; a preview is worked out on the client's own thread with a
// system layer of its own, since it changes nothing. As the coordinator's observer it passes a
// run's rows and its end to the clients that asked for that run.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "command_pipe/pipe_protocol.h"
#include "command_pipe/pipe_server.h"
#include "command_pipe/run_stream.h"
#include "runs/run_coordinator.h"

// Posted by a client's thread to the window (wParam: a CommandLineRequest* the window takes over).
inline constexpr UINT WM_COMMANDLINEREQUEST = WM_APP + 20;

struct CommandLineRequest {
    PipeVerb verb;
    std::shared_ptr<RunStream> stream;
};

// The reason a client is given for a refused run.
const char* RefusalText(RunRefusal refusal);

class CCommandLineRequests final : public ICommandHandler, public IRunObserver {
public:
    // folder: the program's folder, for the preview's list files.
    CCommandLineRequests(HWND window, std::string folder);
    ~CCommandLineRequests();

    // Starts serving the pipe of this session; false when it cannot (the name is taken).
    bool Start();
    void Stop();

    void Answer(PipeVerb verb, std::shared_ptr<RunStream> stream) override;

    // The rest on the window's thread. The stream follows the run of this kind that just started.
    void Follow(RunKind kind, std::shared_ptr<RunStream> stream);
    void OnRunStarted(RunKind kind, RunSource source) override;
    void OnRunLogLine(const std::string& line) override;
    void OnRunEnded(RunKind kind, RunEnd end) override;

private:
    struct Follower {
        RunKind kind;
        std::shared_ptr<RunStream> stream;
    };

    HWND m_window;
    std::string m_folder;
    std::unique_ptr<CommandPipeServer> m_server;
    std::vector<Follower> m_followers;
};
