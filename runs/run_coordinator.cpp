#include "runs/run_coordinator.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/log_texts.h"

namespace {
constexpr const char* kGameStartedLine = "LNG51";              // the game's file name
constexpr const char* kGameEndedLine = "LNG52";                // the game's file name
constexpr const char* kGameStartedWithProfileLine = "LNG280";  // the game's file name, its profile
constexpr const char* kGameNamedTwiceLine = "LNG281";          // the game, the later profiles, its profile
constexpr const char* kGameLeavesLaterLine = "LNG300";         // the game's file name, the grace in seconds
constexpr const char* kGameLeftLine = "LNG301";                // the game's file name

// The timer's wait from now until due; a timer already late fires at once.
DWORD DelayUntil(std::uint64_t due, std::uint64_t now) {
    return due > now ? static_cast<DWORD>(due - now) : 0;
}
}  // namespace

RunView RunCoordinator::View() const {
    RunView view;
    view.autoBoostChecked = m_policy.IsEnabled();
    if (m_activity == RunActivity::StartingUp || m_activity == RunActivity::StartupRestore) return view;
    // While a run works, the picture stays what it was, and nothing is offered.
    view.trayPicture = m_boosted ? TrayPicture::Boosted : TrayPicture::Normal;
    if (m_activity != RunActivity::Idle) return view;
    view.boostOffered = !m_boosted;
    view.restoreOffered = m_boosted || m_records.Any();
    return view;
}

RunStatus RunCoordinator::Status() const {
    return {m_activity, m_boosted, m_records, m_policy.IsEnabled(), m_policy.GamesInSession(), m_holders};
}

RunRefusal RunCoordinator::Refusal(RunKind kind) const {
    switch (m_activity) {
    case RunActivity::StartingUp:
    case RunActivity::StartupRestore: return RunRefusal::StartupRestoreRunning;
    case RunActivity::Boosting: return RunRefusal::BoostRunning;
    case RunActivity::Restoring: return RunRefusal::RestoreRunning;
    case RunActivity::Idle: break;
    }
    if (kind == RunKind::Boost) return m_boosted ? RunRefusal::AlreadyBoosted : RunRefusal::None;
    return m_boosted || m_records.Any() ? RunRefusal::None : RunRefusal::NothingToRestore;
}

RunDecision RunCoordinator::BeginStartup() {
    if (m_activity != RunActivity::StartingUp) return {false, RunRefusal::NotThisSource};
    m_activity = RunActivity::StartupRestore;
    for (IRunObserver* observer : Observers()) observer->OnRunStarted(RunKind::Restore, RunSource::StartupRestore);
    Show();
    if (m_host.StartRestoreWorker(nullptr)) return {true, RunRefusal::None};
    // Without a thread the start-up is over at once: the records stay for Restore or the next start.
    RunEnded(RunKind::Restore, RunEnd::RecordsKept);
    return {false, RunRefusal::NoWorker};
}

RunDecision RunCoordinator::RequestBoost(RunSource source, const std::string& profile) {
    if (source == RunSource::StartupRestore) return {false, RunRefusal::NotThisSource};
    const BoostCause cause = source == RunSource::AutoBoost ? BoostCause::GameStarted : BoostCause::User;
    return Start(RunKind::Boost, source, cause, AutoRun{false, profile});
}

RunDecision RunCoordinator::RequestRestore(RunSource source) {
    if (source == RunSource::StartupRestore) return {false, RunRefusal::NotThisSource};
    return Start(RunKind::Restore, source, BoostCause::User);
}

RunDecision RunCoordinator::Start(RunKind kind, RunSource source, BoostCause cause) {
    return Start(kind, source, cause, AutoRun{});
}

RunDecision RunCoordinator::Start(RunKind kind, RunSource source, BoostCause cause, const AutoRun& autoRun) {
    RunRefusal refusal = Refusal(kind);
    // A game joins the boost that stands.
    if (autoRun.join && refusal == RunRefusal::AlreadyBoosted) refusal = RunRefusal::None;
    if (refusal != RunRefusal::None) return {false, refusal};
    const bool started = kind == RunKind::Boost ? m_host.StartBoostWorker(cause, autoRun.profile, autoRun.game)
                                                : m_host.StartRestoreWorker(autoRun.only);
    if (!started) return {false, RunRefusal::NoWorker};
    m_activity = kind == RunKind::Boost ? RunActivity::Boosting : RunActivity::Restoring;
    m_policy.OnRunStarted(kind, source == RunSource::AutoBoost);
    for (IRunObserver* observer : Observers()) observer->OnRunStarted(kind, source);
    Show();
    return {true, RunRefusal::None};
}

void RunCoordinator::RunEnded(RunKind kind, RunEnd end) {
    const bool startup = m_activity == RunActivity::StartupRestore;
    if (m_activity == RunActivity::Idle || m_activity == RunActivity::StartingUp) return;  // no run of ours
    m_activity = RunActivity::Idle;
    ReadSession(startup);
    m_records = m_host.CountStateRecords();
    if (startup) {
        m_policy.OnStartupRestoreFinished();
    } else {
        m_policy.OnRunFinished(kind);
    }
    for (IRunObserver* observer : Observers()) observer->OnRunEnded(kind, end);
    Show();
    ActOnAutoBoost();
}

void RunCoordinator::RunLogLine(const std::string& line) {
    for (IRunObserver* observer : Observers()) observer->OnRunLogLine(line);
}

void RunCoordinator::SetAutoBoost(bool on) {
    m_policy.SetEnabled(on);
    if (!on) m_host.StopGraceTimer();
    Show();
    ActOnAutoBoost();
}

// A game's start leaves the grace of the games that ended running: they leave after it, and the
// session keeps for this game what it wants too.
void RunCoordinator::GameStarted(const AutoGame& game, const std::vector<std::string>& alsoNamedBy) {
    if (!m_policy.IsEnabled()) return;
    if (!alsoNamedBy.empty()) {
        std::string others;
        for (const std::string& name : alsoNamedBy) others += (others.empty() ? "" : ", ") + name;
        LogText(m_host, kGameNamedTwiceLine, {game.fileName, others, game.profile});
    }
    m_policy.OnGameStarted(game);
    ActOnAutoBoost();
}

// The grace of the games that ended before runs on: each leaves at its own time.
void RunCoordinator::GameEnded(const AutoGame& game) {
    const std::uint64_t now = m_host.TickCount();
    if (m_policy.OnGameEnded(game.processId, now)) {
        LogText(m_host, kGameLeavesLaterLine, {game.fileName, std::to_string(kGameHandOffGraceMs / 1000)});
    }
    CheckGrace(now);
    ActOnAutoBoost();
}

void RunCoordinator::GraceElapsed() {
    CheckGrace(m_host.TickCount());
    ActOnAutoBoost();
}

// The start-up restore ends every session: whatever it leaves, nobody holds a boost.
void RunCoordinator::ReadSession(bool startup) {
    m_boosted = !startup && m_host.SessionHeld();
    m_holders = m_boosted ? m_host.SessionMembers() : std::vector<RecordOwner>{};
}

// A timer that fires a little early (the clock and the timer tick apart) finds no game due and
// waits again for the rest.
void RunCoordinator::CheckGrace(std::uint64_t now) {
    if (const std::optional<std::uint64_t> next = m_policy.OnClock(now)) {
        m_host.StartGraceTimer(DelayUntil(*next, now));
    } else {
        m_host.StopGraceTimer();
    }
}

void RunCoordinator::LogJoin(const AutoGame& game) {
    if (game.profile.empty()) {
        LogText(m_host, kGameStartedLine, {game.fileName});
    } else {
        LogText(m_host, kGameStartedWithProfileLine, {game.fileName, game.profile});
    }
}

// Each leaving game gets a line: whether its leave restores something, or the boost still running
// keeps all it changed.
std::set<ChangeKey> RunCoordinator::Leave(const std::vector<AutoGame>& leaving) {
    std::set<ChangeKey> undo;
    for (const AutoGame& game : leaving) {
        const std::set<ChangeKey> gameUndo = m_host.LeaveSession(game.Owner(), game.processId);
        LogText(m_host, gameUndo.empty() ? kGameLeftLine : kGameEndedLine, {game.fileName});
        undo.insert(gameUndo.begin(), gameUndo.end());
    }
    return undo;
}

// The line naming the game comes first, before the run's own lines. A leave that undoes nothing
// (another game of its profile runs, or wants all it had) needs no run; the records are counted
// anew all the same, since those of the game's raise of itself went at once.
void RunCoordinator::ActOnAutoBoost() {
    while (m_activity == RunActivity::Idle) {  // else the end of that run asks again
        switch (m_policy.NextAction()) {
        case AutoAction::Join: {
            const AutoGame game = m_policy.NextJoin();
            LogJoin(game);
            if (Start(RunKind::Boost, RunSource::AutoBoost, BoostCause::GameStarted,
                      {true, game.profile, nullptr, game.processId})
                    .started) {
                m_policy.Joined(game.processId);
            }
            return;  // a join that could not start is asked again at the next report
        }
        case AutoAction::Leave: {
            const std::set<ChangeKey> undo = Leave(m_policy.TakeLeaves());
            if (undo.empty()) {
                ReadSession(false);
                m_records = m_host.CountStateRecords();
                Show();
                continue;
            }
            Start(RunKind::Restore, RunSource::AutoBoost, BoostCause::User, {false, {}, &undo});
            return;
        }
        case AutoAction::None: return;
        }
    }
}

void RunCoordinator::Show() {
    m_host.ShowRunView(View());
}

// A copy: an observer may leave while it hears.
std::vector<IRunObserver*> RunCoordinator::Observers() const {
    return m_observers;
}

void RunCoordinator::AddObserver(IRunObserver& observer) {
    m_observers.push_back(&observer);
}

void RunCoordinator::RemoveObserver(IRunObserver& observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), &observer), m_observers.end());
}
