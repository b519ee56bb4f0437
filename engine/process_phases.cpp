#include "engine/process_phases.h"

#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "engine/recorded_change.h"

void EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                        StateFile& endedFile, const GameLists* games) {
    const EndingDecider decider(system, lists, games);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        const Decision decision = decider.Decide(process, subjects);
        if (decision.verdict != Verdict::Change) continue;
        const std::string& path = decision.record;
        const ChangeOutcome outcome =
            MakeRecordedChange(endedFile, path, [&] { return system.EndProcess(process.id, path); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, endedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) LogText(log, log_key::kProgramEnded, {process.fileName});
    }
}

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                          StateFile& raisedFile, const GameLists* games) {
    const RaiseDecider decider(system, lists, games);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        const Decision decision = decider.Decide(process, subjects);
        if (decision.verdict != Verdict::Change) continue;
        const ChangeOutcome outcome = MakeRecordedChange(
            raisedFile, decision.record, [&] { return system.SetPriorityClass(process.id, kHighPriorityClass); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, raisedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) LogText(log, log_key::kProgramRaised, {process.fileName});
    }
}

bool IsListedGame(ISystemControl& system, const GameLists& games, const ProcessInfo& process) {
    SubjectReader reader(system);
    SubjectTexts subjects = reader.Program(process);
    return GamePatterns(&games).Match(subjects);
}
