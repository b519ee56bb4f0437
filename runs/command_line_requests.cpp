#include "runs/command_line_requests.h"

#include <algorithm>

#include "command_pipe/pipe_name.h"
#include "command_pipe/pipe_security.h"
#include "engine/boost_plan.h"
#include "engine/win32_system_control.h"

namespace {

const char* ActionText(PlannedAction action) {
    switch (action) {
    case PlannedAction::StopService: return "stop";
    case PlannedAction::EndProgram: return "end";
    case PlannedAction::RaiseProgram: return "raise";
    }
    return "";
}

PipeReply PreviewItem(const PlannedChange& change) {
    std::vector<std::string> fields(preview_field::kCount);
    fields[preview_field::kAction] = ActionText(change.action);
    fields[preview_field::kSpared] = change.spared ? "spared" : "change";
    fields[preview_field::kName] = change.name;
    fields[preview_field::kRecord] = change.record;
    fields[preview_field::kListFile] = change.listedBy.fileName;
    fields[preview_field::kListLine] = std::to_string(change.listedBy.line);
    if (change.spared) {
        fields[preview_field::kExclusionFile] = change.sparedBy.fileName;
        fields[preview_field::kExclusionLine] = std::to_string(change.sparedBy.line);
    }
    return {ReplyTag::Item, std::move(fields)};
}

}  // namespace

CCommandLineRequests::CCommandLineRequests(HWND window, std::string folder)
    : m_window(window), m_folder(std::move(folder)) {}

CCommandLineRequests::~CCommandLineRequests() {
    Stop();
}

bool CCommandLineRequests::Start() {
    m_server =
        std::make_unique<CommandPipeServer>(*this, CommandPipeNameOfThisSession(), CommandPipeSddl(DesktopUserSid()));
    if (m_server->Start()) return true;
    m_server.reset();
    return false;
}

void CCommandLineRequests::Stop() {
    if (m_server) m_server->Stop();
    m_server.reset();
    for (Follower& follower : m_followers) follower.stream->Close();
    m_followers.clear();
}

void CCommandLineRequests::Answer(PipeVerb verb, std::shared_ptr<RunStream> stream) {
    if (verb == PipeVerb::Preview) {
        // A system layer of its own: the boost's may be in use by a run on another thread.
        Win32SystemControl system;
        BoostLists lists;
        const BoostPlan plan = PlanBoost(system, lists, m_folder);
        for (const PlannedChange& change : plan.changes) stream->Add(PreviewItem(change));
        stream->Finish(PipeResult::Done);
        return;
    }
    auto request = std::make_unique<CommandLineRequest>(CommandLineRequest{verb, stream});
    if (::PostMessageA(m_window, WM_COMMANDLINEREQUEST, reinterpret_cast<WPARAM>(request.get()), 0)) {
        request.release();  // the window's handler owns it now
    } else {
        stream->Finish(PipeResult::Refused, "Tarvelo is closing");
    }
}

void CCommandLineRequests::Follow(RunKind kind, std::shared_ptr<RunStream> stream) {
    m_followers.push_back({kind, std::move(stream)});
}

void CCommandLineRequests::OnRunStarted(RunKind, RunSource) {}

void CCommandLineRequests::OnRunLogLine(const std::string& line) {
    for (Follower& follower : m_followers) follower.stream->AddLine(line);
}

void CCommandLineRequests::OnRunEnded(RunKind kind, RunEnd end) {
    const PipeResult result = end == RunEnd::RecordsKept ? PipeResult::RecordsKept : PipeResult::Done;
    for (Follower& follower : m_followers) {
        if (follower.kind == kind) follower.stream->Finish(result);
    }
    std::erase_if(m_followers, [kind](const Follower& follower) { return follower.kind == kind; });
}

const char* RefusalText(RunRefusal refusal) {
    switch (refusal) {
    case RunRefusal::None: break;
    case RunRefusal::StartupRestoreRunning: return "the start-up restore is running";
    case RunRefusal::BoostRunning: return "a boost is running";
    case RunRefusal::RestoreRunning: return "a restore is running";
    case RunRefusal::AlreadyBoosted: return "already boosted: restore first";
    case RunRefusal::NothingToRestore: return "nothing to restore";
    case RunRefusal::NoWorker: return "no thread could be started for it";
    case RunRefusal::NotThisSource: return "not asked for this way";
    }
    return "";
}
