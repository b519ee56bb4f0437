#include "engine/restore_run.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/paths.h"
#include "engine/log_texts.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

// A stopping service is polled at a tenth of its wait hint, within these bounds.
constexpr DWORD kLeastPollMs = 250;
constexpr DWORD kMostPollMs = 5000;
constexpr DWORD kPollsPerWaitHint = 10;
// How long the restore waits for the desktop's shell before it keeps its programs for the next
// restore. At sign-in the logon task can start this program while Explorer is still making the
// desktop, which on a slow disk with many start-up programs takes some seconds; half a minute
// covers that, and the programs are not lost past it, only started later.
constexpr DWORD kDesktopShellWaitMs = 30000;

// The time the restore has left for waiting on stopping services.
class StopWaitBudget {
public:
    StopWaitBudget(ISystemControl& system, std::uint64_t budgetMs) : m_system(system), m_leftMs(budgetMs) {}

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
    std::uint64_t m_leftMs;
};

// True when anything (a file, a folder) stands at path, whether or not it can be opened.
bool SomethingAt(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One phase over a state file: nothing at all when the file does not exist, else a gap, the
// header line, the work and the closing line. workThrough deals with the lines, dropping each from
// the file, and says whether it got through them all. A file that exists but cannot be opened and
// read (held open by a scanner, no access, a folder of that name) is kept whole for the next
// restore and named in the log, and the phase gets no closing line. True when the phase left no
// line for a later restore.
template <typename WorkThrough>
bool RunRestorePhase(ILogSink& log, const std::string& folder, const char* fileName, const char* headerKey,
                     const char* closingKey, WorkThrough workThrough) {
    const std::string path = JoinPath(folder, fileName);
    if (!SomethingAt(path)) return true;
    LogGap(log);
    LogText(log, headerKey);
    const auto lines = PendingStateLines::Open(path);
    if (!lines) {
        LogText(log, log_key::kRecordsKept, {fileName});
        return false;
    }
    if (!workThrough(*lines)) return false;
    LogText(log, closingKey);
    return true;
}

// A running (or starting, or paused) service needs nothing and gets no line; one that is gone,
// disabled or refuses to start is reported. One still stopping when the budget is spent keeps its
// line for the next restore, which starts it: dropped, it would stay stopped for good. False then.
bool RestoreService(ISystemControl& system, ILogSink& log, StopWaitBudget& budget, PendingStateLines& lines,
                    std::size_t index) {
    const std::string name = lines.Line(index);
    const ServiceStatus status = budget.WaitWhileStopping(name);
    if (status.condition == ServiceCondition::StopPending) {
        LogText(log, log_key::kServiceStillStopping, {name});
        return false;
    }
    const bool active = status.condition == ServiceCondition::Active;
    const bool started = status.condition == ServiceCondition::Stopped && system.StartStoppedService(name);
    // Dropped after the start: a crash before the drop only makes the next restore find it running.
    lines.Drop(index);
    if (started) {
        LogText(log, log_key::kServiceStarted, {name, log.LookupText(log_key::kServiceWord)});
    } else if (!active) {
        LogText(log, log_key::kServiceNotRestored, {name});
    }
    return true;
}

// Last line first; a line kept stays where it is while the ones above it are dealt with.
bool RestoreServices(ISystemControl& system, ILogSink& log, StopWaitBudget& budget, PendingStateLines& lines) {
    const ServiceConnection connection(system);
    bool allDealtWith = true;
    for (std::size_t index = lines.Count(); index-- > 0;) {
        allDealtWith &= RestoreService(system, log, budget, lines, index);
    }
    return allDealtWith;
}

// Programs start only through the desktop user's shell, never from this elevated program. Without
// the shell every line stays in the file for the next restore, and one line says so. Each line is
// dropped before its launch, since a launch cannot be taken back: a crash between the two must lose
// it rather than start the program twice. A shell lost midway (Explorer restarted) is found again
// once; when that fails the line goes back and it and every line left wait for the next restore.
// An answer about the program itself (its file is gone, the user declined, a policy) drops its
// line for good, so that no record waits for ever. False when lines were kept.
bool RelaunchPrograms(ISystemControl& system, ILogSink& log, PendingStateLines& lines) {
    if (lines.Empty()) return true;
    auto launcher = system.ReachDesktopLauncher(kDesktopShellWaitMs);
    if (!launcher) {
        LogText(log, log_key::kProgramsLaunchLater);
        return false;
    }
    bool foundAgain = false;
    while (!lines.Empty()) {
        const std::string path = lines.Last();
        lines.DropLast();
        LaunchResult result = launcher->Launch(path);
        if (result == LaunchResult::ShellLost && !foundAgain) {
            foundAgain = true;
            launcher = system.ReachDesktopLauncher(kDesktopShellWaitMs);
            if (launcher) result = launcher->Launch(path);
        }
        if (result == LaunchResult::ShellLost) {
            // Nothing was started, so the line may go back. Should that fail, the record is lost.
            if (!lines.Append(path)) LogText(log, log_key::kProgramNotRestored, {FileNameFromPath(path)});
            LogText(log, log_key::kProgramsShellLost);
            return false;
        }
        const bool launched = result == LaunchResult::Launched;
        LogText(log, launched ? log_key::kProgramLaunched : log_key::kProgramNotRestored, {FileNameFromPath(path)});
    }
    return true;
}

// The classes a boost can have found and so a restore may give back: those any user may set.
// Realtime is left out, since a boost never records it (and no user without administrator rights
// can set it), so a line asking for it was not written by a boost.
bool IsRestorableClass(long priorityClass) {
    static constexpr long kRestorable[] = {IDLE_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS,
                                           ABOVE_NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS};
    return std::find(std::begin(kRestorable), std::end(kRestorable), priorityClass) != std::end(kRestorable);
}

// Lower-cased executable path -> former class. Read from the last line up, so of two lines for one
// path (in any case) the upper one wins. A line that is no priority line is ignored; one whose
// class a boost could not have recorded is refused and reported, and goes with the file like
// every other line.
std::map<std::string, long> FormerClasses(ILogSink& log, const std::vector<std::string>& lines) {
    std::map<std::string, long> classes;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        PriorityRecord record;
        if (!ParsePriorityStateLine(*line, record)) continue;
        if (IsRestorableClass(record.priorityClass)) {
            classes[LowerCase(record.path)] = record.priorityClass;
        } else {
            LogText(log, log_key::kPriorityRefused,
                    {FileNameFromPath(record.path), std::to_string(record.priorityClass)});
        }
    }
    return classes;
}

// A snapshot's file name of this many bytes may have been cut to fit its field (a long name in a
// script of several bytes a character), so it cannot tell whether the path is worth reading.
constexpr std::size_t kLongestWholeSnapshotName = MAX_PATH - 4;

// Every running instance of a recorded program gets its former class back; paths compare in any
// case. A process is opened only when its file name is that of a recorded path, and its path is
// read on the handle its class is set on, so the class reaches that program and no other.
void RestorePriorities(ISystemControl& system, ILogSink& log, const std::vector<std::string>& lines) {
    const std::map<std::string, long> classes = FormerClasses(log, lines);
    std::set<std::string> fileNames;  // lower-cased, as the paths are
    for (const auto& recorded : classes) fileNames.insert(FileNameFromPath(recorded.first));
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        if (process.fileName.size() < kLongestWholeSnapshotName && !fileNames.count(LowerCase(process.fileName))) {
            continue;
        }
        const auto opened = system.OpenProcessPriority(process.id);
        if (!opened) continue;
        const std::string& path = opened->ImagePath();
        const auto found = classes.find(LowerCase(path));
        if (path.empty() || found == classes.end()) continue;
        if (opened->SetPriorityClass(static_cast<DWORD>(found->second))) {
            LogText(log, log_key::kPriorityRestored, {FileNameFromPath(path)});
        }
    }
}

}  // namespace

RestoreOutcome RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder,
                                std::uint64_t stopWaitBudgetMs) {
    StopWaitBudget budget(system, stopWaitBudgetMs);
    bool done = RunRestorePhase(log, folder, kServicesStoppedFile, log_key::kServicesHeader, log_key::kServicesStarted,
                                [&](PendingStateLines& lines) { return RestoreServices(system, log, budget, lines); });
    done &= RunRestorePhase(log, folder, kProcessStoppedFile, log_key::kProgramsHeader, log_key::kProgramsLaunched,
                            [&](PendingStateLines& lines) { return RelaunchPrograms(system, log, lines); });
    // Worked as a whole: giving a program its former class twice does no harm.
    done &= RunRestorePhase(log, folder, kRaisedPriorityFile, log_key::kProgramsHeader, log_key::kPrioritiesRestored,
                            [&](PendingStateLines& lines) {
                                RestorePriorities(system, log, lines.All());
                                lines.DropAll();
                                return true;
                            });
    return done ? RestoreOutcome::Done : RestoreOutcome::RecordsKept;
}
