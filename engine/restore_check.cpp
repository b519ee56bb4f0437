/*
 * Checks, a little after a restore, whether each change it undid still holds, and logs the
 * outcome. CheckUndoneChanges builds one CheckObservation per change from the system and hands it
 * to JudgeUndoneChange, which turns it into a CheckFinding. Findings come back in the order of the
 * changes, so LogRestoreCheck pairs them by index and writes one line per change that is not back,
 * or one summary line.
 */
#include "engine/restore_check.h"

#include <set>

#include "app/paths.h"
#include "engine/log_texts.h"
#include "lists/list_syntax.h"

// A change the restore could not undo is reported before its kind is looked at, so its observation
// is never read.
CheckFinding JudgeUndoneChange(const UndoneChange& change, const CheckObservation& seen) {
    if (!change.undone) return CheckFinding::NotUndone;
    switch (change.kind) {
    case UndoneKind::Service:
        if (seen.service == ServiceCondition::Active) return CheckFinding::Back;
        // Stopped (or stopping) after a start the restore saw accepted: the service ended itself.
        if (seen.service == ServiceCondition::Stopped || seen.service == ServiceCondition::StopPending) {
            return CheckFinding::StoppedItselfAgain;
        }
        // Missing or any other condition that is neither active nor stopping ends here.
        return CheckFinding::ServiceNotRunning;
    case UndoneKind::Program: return seen.programRunning ? CheckFinding::Back : CheckFinding::ProgramNotRunning;
    case UndoneKind::Priority:
        // A program that has ended since has no class left to differ.
        if (seen.processGone || seen.priorityClass == change.priorityClass) return CheckFinding::Back;
        return CheckFinding::ClassDiffers;
    // An unread plan stays empty, so it differs from a recorded GUID.
    case UndoneKind::PowerPlan: return seen.activePlan == change.name ? CheckFinding::Back : CheckFinding::PlanDiffers;
    }
    return CheckFinding::Back;
}

namespace {

// Lower-cased paths of the running programs whose file names are among fileNames.
std::set<std::string> RunningPaths(ISystemControl& system, const std::set<std::string>& fileNames) {
    std::set<std::string> paths;
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        // Only file-name matches are kept; the path comes from the snapshot when it has one, else
        // is read by process id.
        if (!fileNames.count(LowerCase(process.fileName))) continue;
        paths.insert(LowerCase(process.path ? *process.path : system.ProcessImagePath(process.id)));
    }
    return paths;
}

CheckObservation ObservePriority(ISystemControl& system, const UndoneChange& change) {
    CheckObservation seen;
    const auto opened = system.OpenProcessPriority(change.processId);
    // A failed open, another start time or another image path means the recorded process has ended
    // and its id may now be another's, so it counts as gone, not compared.
    if (!opened || opened->StartTime() != change.startTime ||
        LowerCase(opened->ImagePath()) != LowerCase(change.name)) {
        seen.processGone = true;
        return seen;
    }
    seen.priorityClass = static_cast<long>(opened->PriorityClass());
    return seen;
}

}  // namespace

std::vector<CheckFinding> CheckUndoneChanges(ISystemControl& system, const std::vector<UndoneChange>& changes) {
    std::set<std::string> programNames;
    for (const UndoneChange& change : changes) {
        if (change.kind == UndoneKind::Program) programNames.insert(LowerCase(FileNameFromPath(change.name)));
    }
    // The process list is read once for all program changes, and not at all when there are none.
    const std::set<std::string> running =
        programNames.empty() ? std::set<std::string>() : RunningPaths(system, programNames);
    std::vector<CheckFinding> findings;
    const ServiceConnection connection(system);
    for (const UndoneChange& change : changes) {
        CheckObservation seen;
        if (!change.undone) {
            findings.push_back(CheckFinding::NotUndone);
            continue;
        }
        switch (change.kind) {
        case UndoneKind::Service: seen.service = system.QueryServiceStatus(change.name).condition; break;
        case UndoneKind::Program: seen.programRunning = running.count(LowerCase(change.name)) > 0; break;
        case UndoneKind::Priority: seen = ObservePriority(system, change); break;
        case UndoneKind::PowerPlan: seen.activePlan = system.ActivePowerPlan(); break;
        }
        findings.push_back(JudgeUndoneChange(change, seen));
    }
    return findings;
}

void LogRestoreCheck(ILogSink& log, const std::vector<UndoneChange>& changes,
                     const std::vector<CheckFinding>& findings) {
    if (changes.empty()) return;
    bool allBack = true;
    // Both bounds keep a findings vector shorter than changes from being read past its end.
    for (std::size_t index = 0; index < changes.size() && index < findings.size(); ++index) {
        const UndoneChange& change = changes[index];
        // Programs and priorities log their file name only: C:/Tools/app.exe logs as app.exe.
        const bool pathName = change.kind == UndoneKind::Program || change.kind == UndoneKind::Priority;
        const std::string name = pathName ? FileNameFromPath(change.name) : change.name;
        switch (findings[index]) {
        // A change that is back logs nothing and leaves allBack true.
        case CheckFinding::Back: continue;
        case CheckFinding::NotUndone: LogText(log, log_key::kCheckNotUndone, {name}); break;
        case CheckFinding::StoppedItselfAgain: LogText(log, log_key::kCheckStoppedAgain, {name}); break;
        case CheckFinding::ServiceNotRunning: LogText(log, log_key::kCheckServiceNotRunning, {name}); break;
        case CheckFinding::ProgramNotRunning: LogText(log, log_key::kCheckProgramNotRunning, {name}); break;
        case CheckFinding::ClassDiffers:
            LogText(log, log_key::kCheckClassDiffers, {name, std::to_string(change.priorityClass)});
            break;
        case CheckFinding::PlanDiffers: LogText(log, log_key::kCheckPlanDiffers, {name}); break;
        }
        allBack = false;
    }
    // Reached only when no change differed: three changes all Back log one line with 3.
    if (allBack) LogText(log, log_key::kCheckAllBack, {std::to_string(changes.size())});
}
