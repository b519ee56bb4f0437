/*
 * Runs the two phases that change running programs. For each process in a fresh snapshot, it reads
 * the subject texts and lets a decider pick a verdict. It skips any change the session's details
 * already hold, and makes the rest through MakeRecordedChange, which writes the record first.
 * LogProgramChange gives each outcome one log line and stops the loop when a record fails. The two
 * game helpers read subjects the same way for one process.
 */
#include "engine/process_phases.h"

#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

// The line a change to a program gets, whatever its outcome; false when the phase must stop.
bool LogProgramChange(ILogSink& log, const StateFile& file, ChangeOutcome outcome, const char* madeKey,
                      const char* notMadeKey, const std::string& fileName) {
    // Only RecordFailed stops the phase. A program gone, refused or unrecordable still lets the
    // next one be tried.
    switch (outcome) {
    case ChangeOutcome::Made: LogText(log, madeKey, {fileName}); return true;
    case ChangeOutcome::NotMade: LogText(log, notMadeKey, {fileName}); return true;
    case ChangeOutcome::Unrecordable: LogText(log, log_key::kNotRecordable, {fileName}); return true;
    case ChangeOutcome::RecordFailed: LogRecordNotWritten(log, file.FileName()); return false;
    }
    return false;
}

}  // namespace

std::size_t EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                               StateFile& endedFile, const GameLists* games, const RecordKeeping* details) {
    const EndingDecider decider(system, lists, games);
    std::size_t ended = 0;
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        const Decision decision = decider.Decide(process, subjects);
        if (decision.verdict != Verdict::Change) continue;
        // A program whose ending the details already hold is neither ended nor recorded again.
        if (details && details->Holds(ChangeKind::EndProgram, decision.record)) continue;
        const std::string& path = decision.record;
        RecordDetails endedDetails;
        // The user SID is read only when details are kept, and before the lambda ends the process.
        if (details) endedDetails.userSid = system.ProcessUserSid(process.id);
        const ChangeOutcome outcome = MakeRecordedChange(
            endedFile, path, [&] { return system.EndProcess(process.id, path); }, details, endedDetails);
        // Only Made outcomes are counted; the others are logged and left out of the count.
        if (outcome == ChangeOutcome::Made) ++ended;
        if (!LogProgramChange(log, endedFile, outcome, log_key::kProgramEnded, log_key::kProgramGone,
                              process.fileName)) {
            return ended;
        }
    }
    return ended;
}

std::size_t RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                                 StateFile& raisedFile, const RecordKeeping* details, OwnGame game) {
    const RaiseDecider decider(system, lists, game);
    std::size_t raised = 0;
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        Decision decision = decider.Decide(process, subjects);
        // Gone and Refused come from the decider, not from a change, so they are logged here and
        // never reach MakeRecordedChange.
        if (decision.verdict == Verdict::Gone) LogText(log, log_key::kProgramGone, {process.fileName});
        if (decision.verdict == Verdict::Refused) LogText(log, log_key::kRaiseRefused, {process.fileName});
        if (decision.verdict != Verdict::Change) continue;
        IProcessPriority& opened = *decision.opened;
        // The skip key takes the opened handle's image path and start time along with the id, so a
        // reused id does not match an earlier raise.
        if (details && details->Holds(RaiseKeyOf(opened.ImagePath(), process.id, opened.StartTime()))) continue;
        RecordDetails raisedDetails;
        raisedDetails.processId = process.id;
        raisedDetails.startTime = opened.StartTime();
        const ChangeOutcome outcome = MakeRecordedChange(
            raisedFile, decision.record, [&] { return opened.SetPriorityClass(kHighPriorityClass); }, details,
            raisedDetails);
        if (outcome == ChangeOutcome::Made) ++raised;
        // The handle holds the process, so a class it does not take was refused, not left behind.
        if (!LogProgramChange(log, raisedFile, outcome, log_key::kProgramRaised, log_key::kRaiseRefused,
                              process.fileName)) {
            return raised;
        }
    }
    return raised;
}

bool IsListedGame(ISystemControl& system, const GameLists& games, const ProcessInfo& process) {
    // Each call builds its own SubjectReader, so nothing read for one process carries over to
    // another.
    SubjectReader reader(system);
    SubjectTexts subjects = reader.Program(process);
    return GamePatterns(&games).Match(subjects);
}

GameProfileChoice ChooseGame(ISystemControl& system, const GameLists& games, const std::vector<Profile>& profiles,
                             const ProcessInfo& process) {
    SubjectReader reader(system);
    SubjectTexts subjects = reader.Program(process);
    return ChooseGameProfile(games, profiles, subjects);
}
