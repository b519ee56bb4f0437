#include "engine/process_phases.h"

#include <algorithm>

#include "engine/log_texts.h"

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
        // Ending our own process would cut the boost's records short; ending a critical one halts
        // the machine.
        if (process.id == ownId || system.IsProcessCritical(process.id)) continue;
        if (!system.EndProcess(process.id)) continue;
        WriteStateLine(endedFile, process.path);
        LogText(log, log_key::kProgramEnded, {process.fileName});
    }
}

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& raisedFile) {
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        if (!AnyEntryMatches(lists.highPriority, SubjectsOf(system, process))) continue;
        const DWORD formerClass = system.GetPriorityClass(process.id);
        if (formerClass == 0) continue;
        if (!system.SetPriorityClass(process.id, kHighPriorityClass)) continue;
        WriteStateLine(raisedFile, PriorityStateLine(process.path, static_cast<long>(formerClass)));
        LogText(log, log_key::kProgramRaised, {process.fileName});
    }
}
