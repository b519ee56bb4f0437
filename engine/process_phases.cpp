#include "engine/process_phases.h"

#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

// The game lists as matching uses them, or none when the boost treats no program as a game.
struct GamePatterns {
    explicit GamePatterns(const GameLists* games)
        : active(games != nullptr),
          listed(games ? LowerCasedPatterns(games->games, kProgramEntryFields) : EntryList{}),
          excluded(games ? LowerCasedPatterns(games->exclusion, kProgramEntryFields) : EntryList{}) {}
    bool Match(SubjectTexts& subjects) const {
        return active && subjects.MatchesAny(listed) && !subjects.MatchesAny(excluded);
    }
    bool active;
    EntryList listed;
    EntryList excluded;
};

// The line a change to a program gets, whatever its outcome; false when the phase must stop.
bool LogProgramChange(ILogSink& log, const StateFile& file, ChangeOutcome outcome, const char* madeKey,
                      const std::string& fileName) {
    switch (outcome) {
    case ChangeOutcome::Made: LogText(log, madeKey, {fileName}); return true;
    case ChangeOutcome::NotMade: LogText(log, log_key::kProgramGone, {fileName}); return true;
    case ChangeOutcome::Unrecordable: LogText(log, log_key::kNotRecordable, {fileName}); return true;
    case ChangeOutcome::RecordFailed: LogRecordNotWritten(log, file.FileName()); return false;
    }
    return false;
}

}  // namespace

void EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                        StateFile& endedFile, const GameLists* games) {
    const EntryList listed = LowerCasedPatterns(lists.processes, kProgramEntryFields);
    const EntryList excluded = LowerCasedPatterns(lists.processExclusion, kProgramEntryFields);
    const GamePatterns gamePatterns(games);
    const DWORD ownId = system.CurrentProcessId();
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        if (!subjects.MatchesAny(listed) || subjects.MatchesAny(excluded)) continue;
        // The boost a game set off must not end that game: its end would set off a restore that
        // starts it again, and so on for ever.
        if (gamePatterns.Match(subjects)) continue;
        // Without its path a program could never be launched again. Ending our own process would
        // cut the boost's records short; ending a critical one halts the machine.
        const std::string& path = subjects.Text(program_subject::kPath);
        if (path.empty() || process.id == ownId || system.IsProcessCritical(process.id)) continue;
        const ChangeOutcome outcome =
            MakeRecordedChange(endedFile, path, [&] { return system.EndProcess(process.id, path); });
        if (!LogProgramChange(log, endedFile, outcome, log_key::kProgramEnded, process.fileName)) return;
    }
}

void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                          StateFile& raisedFile, const GameLists* games) {
    const EntryList listed = LowerCasedPatterns(lists.highPriority, kProgramEntryFields);
    const GamePatterns gamePatterns(games);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        SubjectTexts subjects = reader.Program(process);
        if (!subjects.MatchesAny(listed) && !gamePatterns.Match(subjects)) continue;
        // Without its path a program's former class could never be given back.
        const std::string& path = subjects.Text(program_subject::kPath);
        if (path.empty()) continue;
        // The class is read and set only on a handle that still holds the program matched.
        const auto opened = system.OpenProcessPriority(process.id);
        if (!opened || opened->ImagePath() != path) {
            LogText(log, log_key::kProgramGone, {process.fileName});
            continue;
        }
        const DWORD formerClass = opened->PriorityClass();
        // Realtime is the one class above high: "raising" it would lower it, and a restore gives
        // back no class a user without administrator rights could not set.
        if (formerClass == 0 || formerClass == REALTIME_PRIORITY_CLASS) continue;
        const ChangeOutcome outcome =
            MakeRecordedChange(raisedFile, PriorityStateLine(path, static_cast<long>(formerClass)),
                               [&] { return opened->SetPriorityClass(kHighPriorityClass); });
        if (!LogProgramChange(log, raisedFile, outcome, log_key::kProgramRaised, process.fileName)) return;
    }
}

bool IsListedGame(ISystemControl& system, const GameLists& games, const ProcessInfo& process) {
    SubjectReader reader(system);
    SubjectTexts subjects = reader.Program(process);
    return GamePatterns(&games).Match(subjects);
}
