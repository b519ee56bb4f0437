#include "engine/process_phases.h"

#include "engine/log_texts.h"
#include "engine/recorded_change.h"

void EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                        StateFile& endedFile) {
    const EntryList listed = LowerCasedPatterns(lists.processes, kProgramEntryFields);
    const EntryList excluded = LowerCasedPatterns(lists.processExclusion, kProgramEntryFields);
    const DWORD ownId = system.CurrentProcessId();
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        if (!subjects.MatchesAny(listed) || subjects.MatchesAny(excluded)) continue;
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

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                          StateFile& raisedFile) {
    const EntryList listed = LowerCasedPatterns(lists.highPriority, kProgramEntryFields);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        // Without its path a program's former class could never be given back.
        if (process.path.empty() || !reader.Program(process).MatchesAny(listed)) continue;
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
