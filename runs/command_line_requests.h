#pragma once
// The tray program's side of tarvelo-cli: serves the command pipe and answers its requests. Status,
// boost and restore are handed to the window's thread, where the run coordinator decides them as it
// decides a click; a preview is worked out on the client's own thread, since it changes nothing. As
// the coordinator's observer it passes a run's rows and its end to the clients that asked for that
// run.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/posted_values.h"
#include "command_pipe/pipe_protocol.h"
#include "command_pipe/pipe_server.h"
#include "command_pipe/run_stream.h"
#include "engine/boost_plan.h"
#include "engine/log_sink.h"
#include "engine/system_control.h"
#include "runs/run_coordinator.h"

// The reason a client is given for a refused run.
const char* RefusalText(RunRefusal refusal);

// Who holds the boost, for status: "none", or each holder in the order they joined ("profile
// Apex", "default lists", "manual boost"), comma-separated.
std::string HoldersText(const std::vector<RecordOwner>& holders);
// What the preview's boost would do with the power plan, and the setting it follows.
std::string PowerPlanPreviewText(ISystemControl& system, const BoostPlan& plan);
// The games in the session, for status: "none", or "Apex.exe (profile Apex)" and the like.
std::string SessionGamesText(const std::vector<AutoGame>& games);

class CommandLineRequests final : public ICommandHandler, public IRunObserver {
public:
    // system: what the preview reads through; log: where a trouble of the pipe is written, from the
    // pipe's thread; folder: the program's folder, for its list files. window gets requestMessage
    // for each request a client's thread hands over.
    CommandLineRequests(ISystemControl& system, ILogSink& log, RunCoordinator& runs, std::string folder, HWND window,
                        UINT requestMessage);
    ~CommandLineRequests();
    CommandLineRequests(const CommandLineRequests&) = delete;
    CommandLineRequests& operator=(const CommandLineRequests&) = delete;

    // Starts serving the pipe of this session; false when it cannot (the name is taken).
    bool Start();
    void Stop();

    // On a client's thread.
    void Answer(const PipeRequest& request, std::shared_ptr<RunStream> stream) override;
    void OnListeningInterrupted(DWORD error) override;

    // The rest on the window's thread: the handler of requestMessage, and the coordinator's news.
    void OnRequestPosted();
    void OnRunStarted(RunKind kind, RunSource source) override;
    void OnRunLogLine(const std::string& line) override;
    void OnRunEnded(RunKind kind, RunEnd end) override;

private:
    struct Request {
        PipeRequest request;
        std::shared_ptr<RunStream> stream;
    };
    struct Follower {
        RunKind kind;
        std::shared_ptr<RunStream> stream;
    };

    void AnswerStatus(RunStream& stream) const;

    ISystemControl& m_system;
    ILogSink& m_log;
    RunCoordinator& m_runs;
    std::string m_folder;
    HWND m_window;
    UINT m_requestMessage;
    PostedValues<Request> m_posted;
    std::unique_ptr<CommandPipeServer> m_server;
    std::vector<Follower> m_followers;
};
