/*
 * Serves the command pipe for the command-line client and turns the run coordinator's state into
 * the text rows its clients read. Answer runs on a client's thread: it checks the named profile,
 * works out a preview on the spot, and queues status, boost and restore in m_posted for the
 * window's thread. There OnRequestPosted asks the coordinator, and a started run's stream is kept
 * as a follower. As the coordinator's observer, the object feeds followers each run log line and
 * finishes those whose kind of run ended. The free functions word the status and preview fields.
 */
#include "runs/command_line_requests.h"

#include <algorithm>
#include <utility>

#include "app/program_accounts.h"
#include "command_pipe/pipe_name.h"
#include "command_pipe/pipe_security.h"
#include "engine/boost_plan.h"
#include "engine/log_texts.h"
#include "lists/profiles.h"

namespace {

constexpr const char* kListeningInterruptedLine = "LNG95";  // the system's error code

// Both start-up states read "starting", matching the coordinator, which refuses any run in either
// with the same reason.
const char* ActivityText(RunActivity activity) {
    switch (activity) {
    case RunActivity::StartingUp:
    case RunActivity::StartupRestore: return "starting";
    case RunActivity::Idle: return "idle";
    case RunActivity::Boosting: return "boosting";
    case RunActivity::Restoring: return "restoring";
    }
    // Reached only for a value outside the listed enumerators; the field is then empty.
    return "";
}

std::string ProfileText(const std::string& profile) {
    // An empty name means the default lists: "" gives "default lists", "Apex" gives "profile
    // Apex".
    return profile.empty() ? "default lists" : "profile " + profile;
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

const char* ActionText(PlannedAction action) {
    switch (action) {
    case PlannedAction::StopService: return "stop";
    case PlannedAction::EndProgram: return "end";
    case PlannedAction::RaiseProgram: return "raise";
    }
    return "";
}

PipeReply PreviewItem(const PlannedChange& change) {
    // Fields sit at fixed preview_field slots, so the vector is sized to kCount first. The
    // exclusion slots stay empty unless the change is spared, so every item has the same field
    // count.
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

CommandLineRequests::CommandLineRequests(ISystemControl& system, ILogSink& log, RunCoordinator& runs,
                                         std::string folder, HWND window, UINT requestMessage)
    : m_system(system),
      m_log(log),
      m_runs(runs),
      m_folder(std::move(folder)),
      m_window(window),
      m_requestMessage(requestMessage) {
    // Registered here and removed in the destructor, so the coordinator calls back only while this
    // object lives.
    m_runs.AddObserver(*this);
}

CommandLineRequests::~CommandLineRequests() {
    // Stopping first ends the pipe and closes followers' streams while still registered; only then
    // is the observer removed.
    Stop();
    m_runs.RemoveObserver(*this);
}

bool CommandLineRequests::Start() {
    // The pipe's name is per session, and its security descriptor is built from the desktop user's
    // SID.
    m_server =
        std::make_unique<CommandPipeServer>(*this, CommandPipeNameOfThisSession(), CommandPipeSddl(DesktopUserSid()));
    if (m_server->Start()) return true;
    // A server that could not start is dropped, so m_server is set only while serving; Stop
    // handles the null case.
    m_server.reset();
    return false;
}

// The server waits for its clients' threads, so no Answer runs once it is gone.
void CommandLineRequests::Stop() {
    if (m_server) m_server->Stop();
    m_server.reset();
    // Followers of an unfinished run get their stream closed, with no result row.
    for (Follower& follower : m_followers) follower.stream->Close();
    m_followers.clear();
}

void CommandLineRequests::Answer(const PipeRequest& request, std::shared_ptr<RunStream> stream) {
    // The name has kept the profile-name rule; a profile is looked for only under the program's folder.
    std::optional<Profile> profile;
    // An empty profile means the default lists. A named profile that cannot be found ends the
    // request with NoProfile for every verb, status included.
    if (!request.profile.empty()) {
        profile = FindProfile(m_folder, request.profile);
        if (!profile) {
            stream->Finish(PipeResult::NoProfile, "no profile named " + request.profile);
            return;
        }
    }
    if (request.verb == PipeVerb::Preview) {
        BoostLists lists;
        // A fresh BoostLists is planned and nothing is changed, so the coordinator is not needed.
        // Each planned change becomes one Item row, followed by one status row for the power plan.
        const BoostPlan plan = PlanBoost(m_system, lists, m_folder, profile ? &*profile : nullptr);
        for (const PlannedChange& change : plan.changes) stream->Add(PreviewItem(change));
        stream->Add({ReplyTag::Status, {"power_plan", PowerPlanPreviewText(m_system, plan)}});
        stream->Finish(PipeResult::Done);
        return;
    }
    // Other verbs are queued and requestMessage is posted; if posting fails, the client is refused
    // at once.
    if (!m_posted.Post(m_window, m_requestMessage, std::make_unique<Request>(Request{request, stream}))) {
        stream->Finish(PipeResult::Refused, "Tarvelo is closing");
    }
}

void CommandLineRequests::OnListeningInterrupted(DWORD error) {
    LogText(m_log, kListeningInterruptedLine, {std::to_string(error)});
}

// A request of tarvelo-cli, on the window's thread: the run coordinator decides it as it decides a
// click, and gives the status.
void CommandLineRequests::OnRequestPosted() {
    // Each message takes one queued request; a null take means none waits, and the message is
    // ignored.
    const std::unique_ptr<Request> request = m_posted.Take();
    if (!request) return;
    RunStream& stream = *request->stream;
    switch (request->request.verb) {
    case PipeVerb::Status: AnswerStatus(stream); return;
    case PipeVerb::Boost:
    case PipeVerb::Restore: {
        const RunKind kind = request->request.verb == PipeVerb::Boost ? RunKind::Boost : RunKind::Restore;
        const RunDecision decision = kind == RunKind::Boost
                                         ? m_runs.RequestBoost(RunSource::CommandLine, request->request.profile)
                                         : m_runs.RequestRestore(RunSource::CommandLine);
        // The run's rows come later, through the coordinator: none has come yet.
        if (decision.started) {
            // The stream follows runs of this kind and gets each log line until one of them ends.
            m_followers.push_back({kind, request->stream});
        } else {
            stream.Finish(PipeResult::Refused, RefusalText(decision.refusal));
        }
        return;
    }
    // A preview is never queued, so reaching it here ends with BadRequest.
    case PipeVerb::Preview: break;  // answered on the client's thread
    }
    stream.Finish(PipeResult::BadRequest);
}

void CommandLineRequests::AnswerStatus(RunStream& stream) const {
    // One snapshot feeds all the rows, so they describe the same moment; counts go out as decimal
    // text.
    const RunStatus status = m_runs.Status();
    stream.Add({ReplyTag::Status, {"run", ActivityText(status.activity)}});
    stream.Add({ReplyTag::Status, {"boosted", YesNo(status.boosted)}});
    stream.Add({ReplyTag::Status, {"services_recorded", std::to_string(status.records.services)}});
    stream.Add({ReplyTag::Status, {"programs_recorded", std::to_string(status.records.programs)}});
    stream.Add({ReplyTag::Status, {"priorities_recorded", std::to_string(status.records.priorities)}});
    stream.Add({ReplyTag::Status, {"power_plan_recorded", std::to_string(status.records.powerPlan)}});
    // Programs ended for another user of this PC wait for that user: no restore here takes them.
    stream.Add({ReplyTag::Status, {"other_users_programs_recorded", std::to_string(status.records.othersPrograms)}});
    stream.Add({ReplyTag::Status, {"auto_boost", YesNo(status.autoBoost)}});
    stream.Add({ReplyTag::Status, {"held_by", HoldersText(status.holders)}});
    stream.Add({ReplyTag::Status, {"games", SessionGamesText(status.games)}});
    // Whose administrator rights the program runs with, beside who sits at the desktop.
    const ProgramAccounts accounts = ReadProgramAccounts();
    stream.Add({ReplyTag::Status, {"program_user", accounts.token.name}});
    stream.Add({ReplyTag::Status, {"desktop_user", accounts.desktop.name}});
    stream.Add({ReplyTag::Status, {"elevation", AccountSplitText(accounts.split)}});
    stream.Finish(PipeResult::Done);
}

void CommandLineRequests::OnRunStarted(RunKind, RunSource) {}

void CommandLineRequests::OnRunLogLine(const std::string& line) {
    // Lines go to every follower, whatever its kind, because the coordinator refuses a second run
    // while one works.
    for (Follower& follower : m_followers) follower.stream->AddLine(line);
}

void CommandLineRequests::OnRunEnded(RunKind kind, RunEnd end) {
    // RecordsKept passes through as its own result, telling the client records remain; any other
    // end counts as Done.
    const PipeResult result = end == RunEnd::RecordsKept ? PipeResult::RecordsKept : PipeResult::Done;
    for (Follower& follower : m_followers) {
        if (follower.kind == kind) follower.stream->Finish(result);
    }
    // Only followers of the ended kind are dropped: a boost ending finishes and removes boost
    // followers, while restore followers keep waiting.
    std::erase_if(m_followers, [kind](const Follower& follower) { return follower.kind == kind; });
}

std::string HoldersText(const std::vector<RecordOwner>& holders) {
    std::string text;
    for (const RecordOwner& holder : holders) {
        if (!text.empty()) text += ", ";
        switch (holder.kind) {
        case OwnerKind::Manual: text += "manual boost"; break;
        case OwnerKind::Profile: text += ProfileText(holder.profile); break;
        case OwnerKind::Earlier: text += "an earlier run"; break;
        }
    }
    // Holders keep the vector's order: Profile "Apex" then Manual gives "profile Apex, manual
    // boost"; no holders gives "none".
    return text.empty() ? "none" : text;
}

std::string PowerPlanPreviewText(ISystemControl& system, const BoostPlan& plan) {
    const PlanSwitchDecision& decision = plan.powerPlan;
    // Names the setting and file the plan choice came from; most answers append it so the client
    // sees what to edit.
    const std::string setting = "PowerPlan=" + plan.powerPlanSource.setting + " of " + plan.powerPlanSource.file;
    // Shows a plan by its shown name with its GUID in parentheses.
    const auto named = [&system](const std::string& guid) {
        return PowerPlanShownName(system, guid) + " (" + guid + ")";
    };
    switch (decision.step) {
    case PlanSwitchStep::LeaveAlone: return "left as it is: no PowerPlan= is set";
    case PlanSwitchStep::NotUnderstood: return "left as it is: " + setting + " names no plan";
    case PlanSwitchStep::RecordWaiting: return "left as it is: an earlier switch waits for a restore";
    case PlanSwitchStep::Unreadable:
        return "left as it is: Windows does not tell which plan is active (" + setting + ")";
    case PlanSwitchStep::AlreadyActive: return "left as it is: " + named(decision.active) + " is active already";
    // The asked GUID is shown raw, since this PC has no plan of that name to look up.
    case PlanSwitchStep::Missing: return "left as it is: this PC has no plan " + decision.asked + " (" + setting + ")";
    case PlanSwitchStep::Switch:
        return "switch to " + named(decision.asked) + ", now " + named(decision.active) + " (" + setting + ")";
    }
    return {};
}

std::string SessionGamesText(const std::vector<AutoGame>& games) {
    std::string text;
    for (const AutoGame& game : games) {
        if (!text.empty()) text += ", ";
        // A game with no profile reads, for example, "Apex.exe (default lists)".
        text += game.fileName + " (" + ProfileText(game.profile) + ")";
    }
    return text.empty() ? "none" : text;
}

const char* RefusalText(RunRefusal refusal) {
    switch (refusal) {
    // None is no refusal, so it falls through to the empty text.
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
