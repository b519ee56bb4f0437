#include "engine/process_phases.h"

#include <algorithm>

#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

constexpr const char* kProductNameKey = "ProductName";
constexpr const char* kCompanyNameKey = "CompanyName";

// The four texts a program entry is matched against, in the order of its fields.
struct ProgramSubjects {
    std::string fileName;
    std::string path;
    std::string productName;
    std::string companyName;
};

ProgramSubjects SubjectsOf(ISystemControl& system, const ProcessInfo& process) {
    return {process.fileName, process.path, system.FileVersionString(kProductNameKey, process.path),
            system.FileVersionString(kCompanyNameKey, process.path)};
}

bool AnyEntryMatches(const EntryList& list, const ProgramSubjects& subjects) {
    return std::any_of(list.begin(), list.end(), [&subjects](const ListEntry& entry) {
        return EntryMatches(entry, {subjects.fileName, subjects.path, subjects.productName, subjects.companyName});
    });
}

}  // namespace

void EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& endedFile) {
    const DWORD ownId = system.CurrentProcessId();
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        const ProgramSubjects subjects = SubjectsOf(system, process);
        if (!AnyEntryMatches(lists.processes, subjects) || AnyEntryMatches(lists.processExclusion, subjects)) {
            continue;
        }
        // Without its path a program could never be launched again. Ending our own process would
        // cut the boost's records short; ending a critical one halts the machine.
        if (process.path.empty() || process.id == ownId || system.IsProcessCritical(process.id)) continue;
        const ChangeOutcome outcome =
            MakeRecordedChange(endedFile, process.path, [&] { return system.EndProcess(process.id, process.path); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, endedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) LogText(log, log_key::kProgramEnded, {process.fileName});
    }
}

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& raisedFile) {
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        // Without its path a program's former class could never be given back.
        if (process.path.empty() || !AnyEntryMatches(lists.highPriority, SubjectsOf(system, process))) continue;
        const DWORD formerClass = system.GetPriorityClass(process.id);
        // Realtime is the one class above high: "raising" it would lower it, and a restore gives
        // back no class a user without administrator rights could not set.
        if (formerClass == 0 || formerClass == REALTIME_PRIORITY_CLASS) continue;
        const ChangeOutcome outcome =
            MakeRecordedChange(raisedFile, PriorityStateLine(process.path, static_cast<long>(formerClass)),
                               [&] { return system.SetPriorityClass(process.id, kHighPriorityClass); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, raisedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) LogText(log, log_key::kProgramRaised, {process.fileName});
    }
}
