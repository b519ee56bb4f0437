#include "runs/run_coordinator.h"

#include <algorithm>

#include "engine/log_texts.h"

namespace {
constexpr const char* kGameStartedLine = "LNG51";  // the game's file name
constexpr const char* kGameEndedLine = "LNG52";    // the game's file name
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
    return {m_activity, m_boosted, m_records, m_policy.IsEnabled()};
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
    if (m_host.StartRestoreWorker()) return {true, RunRefusal::None};
    // Without a thread the start-up is over at once: the records stay for Restore or the next start.
    RunEnded(RunKind::Restore, RunEnd::RecordsKept);
    return {false, RunRefusal::NoWorker};
}

RunDecision RunCoordinator::RequestBoost(RunSource source) {
    if (source == RunSource::StartupRestore) return {false, RunRefusal::NotThisSource};
    return Start(RunKind::Boost, source, source == RunSource::AutoBoost ? BoostCause::GameStarted : BoostCause::User);
}

RunDecision RunCoordinator::RequestRestore(RunSource source) {
    if (source == RunSource::StartupRestore) return {false, RunRefusal::NotThisSource};
    return Start(RunKind::Restore, source, BoostCause::User);
}

RunDecision RunCoordinator::Start(RunKind kind, RunSource source, BoostCause cause) {
    const RunRefusal refusal = Refusal(kind);
    if (refusal != RunRefusal::None) return {false, refusal};
    const bool started = kind == RunKind::Boost ? m_host.StartBoostWorker(cause) : m_host.StartRestoreWorker();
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
    m_boosted = kind == RunKind::Boost;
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

void RunCoordinator::GameStarted(const std::string& fileName) {
    m_policy.OnGameStarted(fileName);
    m_host.StopGraceTimer();
    ActOnAutoBoost();
}

void RunCoordinator::LastGameEnded(const std::string& fileName) {
    m_policy.OnLastGameEnded(fileName);
    if (m_policy.InGracePeriod()) m_host.StartGraceTimer(kGameHandOffGraceMs);
    ActOnAutoBoost();
}

void RunCoordinator::GraceElapsed() {
    m_host.StopGraceTimer();
    m_policy.OnGraceElapsed();
    ActOnAutoBoost();
}

// The line naming the game comes first, before the run's own lines.
void RunCoordinator::ActOnAutoBoost() {
    if (m_activity != RunActivity::Idle) return;  // the end of that run asks again
    switch (m_policy.NextAction(m_boosted)) {
    case AutoAction::Boost:
        LogText(m_host, kGameStartedLine, {m_policy.StartedGame()});
        RequestBoost(RunSource::AutoBoost);
        break;
    case AutoAction::Restore:
        LogText(m_host, kGameEndedLine, {m_policy.EndedGame()});
        RequestRestore(RunSource::AutoBoost);
        break;
    case AutoAction::None: break;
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
