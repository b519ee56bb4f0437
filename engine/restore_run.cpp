#include "engine/restore_run.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "app/file_services.h"
#include "app/paths.h"
#include "engine/log_texts.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

// How long one restore may wait, all services together, for services still finishing their work
// after the boost's stop request. Enough for an indexer or an update service to wind down; not so
// long that a hung service holds the restore.
constexpr std::uint64_t kStopWaitBudgetMs = 30000;
// A stopping service is polled at a tenth of its wait hint, within these bounds.
constexpr DWORD kLeastPollMs = 250;
constexpr DWORD kMostPollMs = 5000;
constexpr DWORD kPollsPerWaitHint = 10;

// The time the restore has left for waiting on stopping services.
class StopWaitBudget {
public:
    explicit StopWaitBudget(ISystemControl& system) : m_system(system) {}

    // The service's status once it is no longer stopping, or when the budget is spent.
    ServiceStatus WaitWhileStopping(const std::string& name) {
        ServiceStatus status = m_system.QueryServiceStatus(name);
        while (status.condition == ServiceCondition::StopPending && m_leftMs > 0) {
            const DWORD poll = std::clamp(status.waitHintMs / kPollsPerWaitHint, kLeastPollMs, kMostPollMs);
            const auto pause = static_cast<DWORD>(std::min<std::uint64_t>(poll, m_leftMs));
            const std::uint64_t before = m_system.TickCount();
            m_system.Pause(pause);
            status = m_system.QueryServiceStatus(name);
            // At least the pause is charged, so the budget runs out whatever the clock says.
            const std::uint64_t spent = std::max<std::uint64_t>(m_system.TickCount() - before, pause);
            m_leftMs -= std::min(spent, m_leftMs);
        }
        return status;
    }

private:
    ISystemControl& m_system;
    std::uint64_t m_leftMs = kStopWaitBudgetMs;
};

// A phase's header: nothing at all when its file does not exist, else a gap and the header line.
bool BeginRestorePhase(ILogSink& log, const std::string& path, const char* headerKey) {
    if (!IsExistingFile(path)) return false;
    LogGap(log);
    LogText(log, headerKey);
    return true;
}

// One phase over a state file worked line by line from the last up: dealWithLast acts on the last
// line and drops it from the file. A file that cannot be opened is left for the next restore: its
// records are not thrown away unread.
template <typename DealWithLast>
void RunLineByLinePhase(ILogSink& log, const std::string& folder, const char* fileName, const char* headerKey,
                        const char* closingKey, DealWithLast dealWithLast) {
    const std::string path = JoinPath(folder, fileName);
    if (!BeginRestorePhase(log, path, headerKey)) return;
    if (const auto lines = PendingStateLines::Open(path)) {
        while (!lines->Empty()) dealWithLast(*lines);
    }
    LogText(log, closingKey);
}

// A running (or starting, or paused) service needs nothing and gets no line; one that is gone,
// disabled, refuses to start or is still stopping when the budget is spent is reported.
void RestoreLastService(ISystemControl& system, ILogSink& log, StopWaitBudget& budget, PendingStateLines& lines) {
    const std::string name = lines.Last();
    const ServiceStatus status = budget.WaitWhileStopping(name);
    const bool active = status.condition == ServiceCondition::Active;
    const bool started = status.condition == ServiceCondition::Stopped && system.StartStoppedService(name);
    // Dropped after the start: a crash before the drop only makes the next restore find it running.
    lines.DropLast();
    if (started) {
        LogText(log, log_key::kServiceStarted, {name, log.LookupText(log_key::kServiceWord)});
    } else if (!active) {
        LogText(log, log_key::kServiceNotRestored, {name});
    }
}

// Dropped before the launch: a launch cannot be taken back, so a crash between the two must lose
// it rather than start the program twice.
void RelaunchLastProgram(ISystemControl& system, ILogSink& log, PendingStateLines& lines) {
    const std::string path = lines.Last();
    lines.DropLast();
    const bool launched = system.LaunchProgram(path);
    LogText(log, launched ? log_key::kProgramLaunched : log_key::kProgramNotRestored, {FileNameFromPath(path)});
}

// Executable path -> former class. Read from the last line up, so of two lines for one path the
// upper one wins. A line that is no priority line is ignored.
std::map<std::string, long> FormerClasses(const std::vector<std::string>& lines) {
    std::map<std::string, long> classes;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        PriorityRecord record;
        if (ParsePriorityStateLine(*line, record)) classes[record.path] = record.priorityClass;
    }
    return classes;
}

// Every running instance of a recorded program gets its former class back; paths compare in any case.
void RestorePriorities(ISystemControl& system, ILogSink& log, const std::vector<std::string>& lines) {
    const std::map<std::string, long> classes = FormerClasses(lines);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        const std::string path = LowerCase(process.path);
        for (const auto& [recordedPath, formerClass] : classes) {
            if (LowerCase(recordedPath) != path) continue;
            // A class that is no valid class (0 from a line without a number) is refused here.
            if (system.SetPriorityClass(process.id, static_cast<DWORD>(formerClass))) {
                LogText(log, log_key::kPriorityRestored, {FileNameFromPath(process.path)});
            }
            break;
        }
    }
}

}  // namespace

void RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder) {
    StopWaitBudget budget(system);
    RunLineByLinePhase(log, folder, kServicesStoppedFile, log_key::kServicesHeader, log_key::kServicesStarted,
                       [&](PendingStateLines& lines) { RestoreLastService(system, log, budget, lines); });
    RunLineByLinePhase(log, folder, kProcessStoppedFile, log_key::kProgramsHeader, log_key::kProgramsLaunched,
                       [&](PendingStateLines& lines) { RelaunchLastProgram(system, log, lines); });

    // Worked as a whole: giving a program its former class twice does no harm.
    const std::string priorityPath = JoinPath(folder, kRaisedPriorityFile);
    if (!BeginRestorePhase(log, priorityPath, log_key::kProgramsHeader)) return;
    RestorePriorities(system, log, ReadStateLines(priorityPath));
    RemoveFile(priorityPath);  // a file that stays is worked through again by the next restore
    LogText(log, log_key::kPrioritiesRestored);
}
