#include "engine/restore_run.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/file_services.h"
#include "app/paths.h"
#include "engine/record_users.h"
#include "engine/log_texts.h"
#include "engine/power_plan_phase.h"
#include "lists/list_syntax.h"
#include "lists/record_details.h"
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

// The details file goes with the last line of its state file.
void DropDetailsOfGoneFile(const std::string& folder, const char* fileName) {
    if (!SomethingAt(JoinPath(folder, fileName))) RemoveFile(JoinPath(folder, DetailsFileName(fileName)));
}

// The work of a phase whose state file is there: a gap, the header line, the work and the closing
// line. workThrough deals with the lines, dropping each from the file, and says whether it got
// through them all. A file that exists but cannot be opened and read (held open by a scanner, no
// access, a folder of that name) is kept whole for the next restore and named in the log, and the
// phase gets no closing line. True when the phase left no line for a later restore.
template <typename WorkThrough>
bool WorkThroughStateFile(ILogSink& log, const std::string& path, const char* fileName, const char* headerKey,
                          const char* closingKey, WorkThrough workThrough) {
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

// One phase over a state file: nothing at all when the file does not exist (but details a restore
// cut short left without their lines go), else its work, after which its details file goes with
// the file's last line.
template <typename WorkThrough>
bool RunRestorePhase(ILogSink& log, const std::string& folder, const char* fileName, const char* headerKey,
                     const char* closingKey, WorkThrough workThrough) {
    const std::string path = JoinPath(folder, fileName);
    if (!SomethingAt(path)) {
        RemoveFile(JoinPath(folder, DetailsFileName(fileName)));
        return true;
    }
    const bool done = WorkThroughStateFile(log, path, fileName, headerKey, closingKey, workThrough);
    DropDetailsOfGoneFile(folder, fileName);
    return done;
}

// A running (or starting, or paused) service needs nothing and gets no line; one that is gone,
// disabled or refuses to start is reported. One still stopping when the budget is spent keeps its
// line for the next restore, which starts it: dropped, it would stay stopped for good. False then.
bool RestoreService(ISystemControl& system, ILogSink& log, StopWaitBudget& budget, PendingStateLines& lines,
                    std::size_t index, std::vector<UndoneChange>& undone) {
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
    undone.push_back({UndoneKind::Service, name, started || active});
    if (started) {
        LogText(log, log_key::kServiceStarted, {name, log.LookupText(log_key::kServiceWord)});
    } else if (!active) {
        LogText(log, log_key::kServiceNotRestored, {name});
    }
    return true;
}

// Which records a restore deals with: all of them, or only those of the chosen changes.
class RecordChoice {
public:
    explicit RecordChoice(const std::set<ChangeKey>* only) : m_only(only) {}
    bool Takes(const ChangeKey& key) const { return !m_only || m_only->count(key) > 0; }
    bool Takes(ChangeKind kind, const std::string& subject) const { return Takes(ChangeKeyOf(kind, subject)); }
    bool TakesAll() const { return !m_only; }

private:
    const std::set<ChangeKey>* m_only;
};

// Last line first; a line kept stays where it is while the ones above it are dealt with.
bool RestoreServices(ISystemControl& system, ILogSink& log, StopWaitBudget& budget, PendingStateLines& lines,
                     const RecordChoice& choice, std::vector<UndoneChange>& undone) {
    const ServiceConnection connection(system);
    bool allDealtWith = true;
    for (std::size_t index = lines.Count(); index-- > 0;) {
        if (choice.Takes(ChangeKind::StopService, lines.Line(index))) {
            allDealtWith &= RestoreService(system, log, budget, lines, index, undone);
        }
    }
    return allDealtWith;
}

// The records of programs ended for other users than the one at the desktop, with their users.
struct OthersPrograms {
    std::vector<bool> isOthers;  // per line of the file
    std::size_t count = 0;
    std::vector<std::string> users;  // their users' SIDs, each once
};

OthersPrograms FindOthersPrograms(ISystemControl& system, const std::string& folder,
                                  const std::vector<std::string>& records) {
    OthersPrograms others;
    others.isOthers.assign(records.size(), false);
    const auto details = PairDetails(records, ReadDetailLines(folder, kProcessStoppedFile));
    std::string restoringUser;
    bool userRead = false;
    for (std::size_t line = 0; line < details.size(); ++line) {
        if (!details[line] || details[line]->userSid.empty()) continue;
        if (!userRead) {
            restoringUser = system.DesktopUserSid();
            userRead = true;
        }
        const std::string& user = details[line]->userSid;
        if (RestoreTakesEndedProgram(user, restoringUser)) continue;
        others.isOthers[line] = true;
        ++others.count;
        if (std::find(others.users.begin(), others.users.end(), user) == others.users.end()) {
            others.users.push_back(user);
        }
    }
    return others;
}

// Programs start only through the desktop user's shell, never from this elevated program. Without
// the shell every line stays in the file for the next restore, and one line says so. Each line is
// dropped before its launch, since a launch cannot be taken back: a crash between the two must lose
// it rather than start the program twice. A shell lost midway (Explorer restarted) is found again
// once; when that fails the line goes back and it and every line left wait for the next restore.
// An answer about the program itself (its file is gone, the user declined, a policy) drops its
// line for good, so that no record waits for ever. False when lines were kept. Programs ended for
// another user stay in the file for that user's next start, and one line says whose they are; they
// are not this user's to restore, so they do not count as kept.
bool RelaunchPrograms(ISystemControl& system, ILogSink& log, const std::string& folder, PendingStateLines& lines,
                      const RecordChoice& choice, std::vector<UndoneChange>& undone) {
    const OthersPrograms others = FindOthersPrograms(system, folder, lines.All());
    if (others.count > 0) {
        std::string names;
        for (const std::string& user : others.users) names += (names.empty() ? "" : ", ") + system.AccountName(user);
        LogText(log, log_key::kOthersProgramsKept, {std::to_string(others.count), names});
    }
    std::vector<bool> takes(lines.Count());
    for (std::size_t index = 0; index < lines.Count(); ++index) {
        takes[index] = !others.isOthers[index] && choice.Takes(ChangeKind::EndProgram, lines.Line(index));
    }
    if (std::find(takes.begin(), takes.end(), true) == takes.end()) return true;
    auto launcher = system.ReachDesktopLauncher(kDesktopShellWaitMs);
    if (!launcher) {
        LogText(log, log_key::kProgramsLaunchLater);
        return false;
    }
    bool foundAgain = false;
    // From the last line up: dropping a line moves none of the lines above it.
    for (std::size_t index = takes.size(); index-- > 0;) {
        if (!takes[index]) continue;
        const std::string path = lines.Line(index);
        lines.Drop(index);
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
        undone.push_back({UndoneKind::Program, path, launched});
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

// The line's class when a boost could have recorded it; otherwise the line is refused and reported,
// and goes with the file like every other line.
bool RestorableRecord(ILogSink& log, const std::string& line, PriorityRecord& record) {
    if (!ParsePriorityStateLine(line, record)) return false;
    if (IsRestorableClass(record.priorityClass)) return true;
    LogText(log, log_key::kPriorityRefused, {FileNameFromPath(record.path), std::to_string(record.priorityClass)});
    return false;
}

// A snapshot's file name of this many bytes may have been cut to fit its field (a long name in a
// script of several bytes a character), so it cannot tell whether the path is worth reading.
constexpr std::size_t kLongestWholeSnapshotName = MAX_PATH - 4;

// Lines written without the raised process's id and start time (by an older version): every
// running instance of the recorded program gets its former class back; paths compare in any case.
// A process is opened only when its file name is that of a recorded path, and its path is read on
// the handle its class is set on, so the class reaches that program and no other.
void RestorePrioritiesByPath(ISystemControl& system, ILogSink& log, const std::map<std::string, long>& classes,
                             std::vector<UndoneChange>& undone) {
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
        const bool set = opened->SetPriorityClass(static_cast<DWORD>(found->second));
        undone.push_back({UndoneKind::Priority, path, set, process.id, opened->StartTime(), found->second});
        if (set) LogText(log, log_key::kPriorityRestored, {FileNameFromPath(path)});
    }
}

// A raised process recorded with its id and start time is opened by its id: no process list is
// needed. It gets its class back only while it is the process recorded: the same start time and
// path on the handle the class is set on (an id passes to another process once its own has ended).
struct RaisedProcess {
    std::uint64_t startTime = 0;
    std::string path;  // lower-cased
    long priorityClass = 0;
};

void RestoreRaisedProcess(ISystemControl& system, ILogSink& log, DWORD processId, const RaisedProcess& raised,
                          std::vector<UndoneChange>& undone) {
    const auto opened = system.OpenProcessPriority(processId);
    if (!opened || opened->StartTime() != raised.startTime) return;
    const std::string& path = opened->ImagePath();
    if (path.empty() || LowerCase(path) != raised.path) return;
    const bool set = opened->SetPriorityClass(static_cast<DWORD>(raised.priorityClass));
    undone.push_back({UndoneKind::Priority, path, set, processId, raised.startTime, raised.priorityClass});
    if (set) LogText(log, log_key::kPriorityRestored, {FileNameFromPath(path)});
}

// Read from the last line up, so of two lines for one process, or for one path, the upper one wins.
void RestorePriorities(ISystemControl& system, ILogSink& log, const std::vector<std::string>& lines,
                       const std::vector<std::optional<RecordDetails>>& details, std::vector<UndoneChange>& undone) {
    std::map<DWORD, RaisedProcess> byProcess;
    std::map<std::string, long> byPath;  // lower-cased executable path -> former class
    for (std::size_t line = lines.size(); line-- > 0;) {
        PriorityRecord record;
        if (!RestorableRecord(log, lines[line], record)) continue;
        const auto& detail = details[line];
        if (detail && detail->processId != 0 && detail->startTime != 0) {
            byProcess[detail->processId] = {detail->startTime, LowerCase(record.path), record.priorityClass};
        } else {
            byPath[LowerCase(record.path)] = record.priorityClass;
        }
    }
    for (const auto& [processId, raised] : byProcess) RestoreRaisedProcess(system, log, processId, raised, undone);
    if (!byPath.empty()) RestorePrioritiesByPath(system, log, byPath, undone);
}

// Only the chosen lines, each dropped once dealt with; the others stay for their owners. Their
// details stay paired: the lines the restore leaves keep their order.
void RestoreChosenPriorities(ISystemControl& system, ILogSink& log, const std::string& folder, PendingStateLines& lines,
                             const RecordChoice& choice, std::vector<UndoneChange>& undone) {
    const std::vector<std::string> all = lines.All();
    std::vector<std::string> chosenLines;
    std::vector<std::string> chosenDetails;
    const auto details = PairDetails(all, ReadDetailLines(folder, kRaisedPriorityFile));
    std::vector<std::size_t> chosen;
    for (std::size_t index = 0; index < all.size(); ++index) {
        PriorityRecord record;
        // Each raise by its process: another process of the program may be another joiner's.
        if (!ParsePriorityStateLine(all[index], record) || !choice.Takes(RaiseKeyOf(record.path, details[index]))) {
            continue;
        }
        chosen.push_back(index);
        chosenLines.push_back(all[index]);
        if (details[index]) chosenDetails.push_back(DetailsLine(*details[index]));
    }
    RestorePriorities(system, log, chosenLines, PairDetails(chosenLines, chosenDetails), undone);
    if (chosen.empty()) return;
    for (auto index = chosen.rbegin(); index != chosen.rend(); ++index) lines.Drop(*index);
    // Lines of one text (two processes of one program) pair with details by order alone: the kept
    // lines keep exactly their own.
    std::vector<RecordDetails> kept;
    for (std::size_t index = 0; index < all.size(); ++index) {
        if (details[index] && !std::binary_search(chosen.begin(), chosen.end(), index)) kept.push_back(*details[index]);
    }
    ReplaceDetails(folder, kRaisedPriorityFile, kept);
}

}  // namespace

RestoreOutcome RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder,
                                std::uint64_t stopWaitBudgetMs, std::vector<UndoneChange>* undoneOut,
                                const std::set<ChangeKey>* only) {
    const RecordChoice choice(only);
    std::vector<UndoneChange> undoneHere;
    std::vector<UndoneChange>& undone = undoneOut ? *undoneOut : undoneHere;
    StopWaitBudget budget(system, stopWaitBudgetMs);
    bool done = RunRestorePhase(
        log, folder, kServicesStoppedFile, log_key::kServicesHeader, log_key::kServicesStarted,
        [&](PendingStateLines& lines) { return RestoreServices(system, log, budget, lines, choice, undone); });
    done &= RunRestorePhase(
        log, folder, kProcessStoppedFile, log_key::kProgramsHeader, log_key::kProgramsLaunched,
        [&](PendingStateLines& lines) { return RelaunchPrograms(system, log, folder, lines, choice, undone); });
    // Worked as a whole: giving a program its former class twice does no harm, so the file goes
    // without the flushed emptying that keeps the other phases from repeating a line.
    done &= RunRestorePhase(log, folder, kRaisedPriorityFile, log_key::kProgramsHeader, log_key::kPrioritiesRestored,
                            [&](PendingStateLines& lines) {
                                if (choice.TakesAll()) {
                                    const std::vector<std::string> all = lines.All();
                                    RestorePriorities(system, log, all,
                                                      PairDetails(all, ReadDetailLines(folder, kRaisedPriorityFile)),
                                                      undone);
                                    lines.DropAllRepeatable();
                                    return true;
                                }
                                RestoreChosenPriorities(system, log, folder, lines, choice, undone);
                                return true;
                            });
    done &= RestorePowerPlan(system, log, folder, choice.Takes(ChangeKind::SwitchPowerPlan, ""), undone);
    DropDetailsOfGoneFile(folder, kPowerPlanFile);
    return done ? RestoreOutcome::Done : RestoreOutcome::RecordsKept;
}
