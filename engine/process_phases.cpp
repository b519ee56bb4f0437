#include "engine/process_phases.h"

#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

// The line a change to a program gets, whatever its outcome; false when the phase must stop.
bool LogProgramChange(ILogSink& log, const StateFile& file, ChangeOutcome outcome, const char* madeKey,
                      const char* notMadeKey, const std::string& fileName) {
    switch (outcome) {
    case ChangeOutcome::Made: LogText(log, madeKey, {fileName}); return true;
    case ChangeOutcome::NotMade: LogText(log, notMadeKey, {fileName}); return true;
    case ChangeOutcome::Unrecordable: LogText(log, log_key::kNotRecordable, {fileName}); return true;
    case ChangeOutcome::RecordFailed: LogRecordNotWritten(log, file.FileName()); return false;
    }
    return false;
}

}  // namespace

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
        if (!LogProgramChange(log, endedFile, outcome, log_key::kProgramEnded, log_key::kProgramGone,
                              process.fileName)) {
            return;
        }
    }
}

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                          StateFile& raisedFile, const GameLists* games) {
    const RaiseDecider decider(system, lists, games);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        Decision decision = decider.Decide(process, subjects);
        if (decision.verdict == Verdict::Gone) LogText(log, log_key::kProgramGone, {process.fileName});
        if (decision.verdict == Verdict::Refused) LogText(log, log_key::kRaiseRefused, {process.fileName});
        if (decision.verdict != Verdict::Change) continue;
        IProcessPriority& opened = *decision.opened;
        const ChangeOutcome outcome = MakeRecordedChange(raisedFile, decision.record,
                                                         [&] { return opened.SetPriorityClass(kHighPriorityClass); });
        // The handle holds the process, so a class it does not take was refused, not left behind.
        if (!LogProgramChange(log, raisedFile, outcome, log_key::kProgramRaised, log_key::kRaiseRefused,
                              process.fileName)) {
            return;
        }
    }
}

bool IsListedGame(ISystemControl& system, const GameLists& games, const ProcessInfo& process) {
    SubjectReader reader(system);
    SubjectTexts subjects = reader.Program(process);
    return GamePatterns(&games).Match(subjects);
}
