#include "engine/session_runs.h"

#include <optional>

#include "app/paths.h"
#include "engine/boost_decisions.h"
#include "engine/boost_plan.h"
#include "engine/boost_run.h"
#include "engine/subject_reader.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

// The change a state-file line records, with the line's details when it has them (a raise's
// process); false for a priority line that does not read back.
bool KeyOfRecord(ChangeKind kind, const std::string& line, const std::optional<RecordDetails>& details,
                 ChangeKey& key) {
    if (kind == ChangeKind::SwitchPowerPlan) {
        key = {kind, ""};  // the machine has one plan: one record at most
        return true;
    }
    if (kind != ChangeKind::RaiseProgram) {
        key = ChangeKeyOf(kind, line);
        return true;
    }
    PriorityRecord record;
    if (!ParsePriorityStateLine(line, record)) return false;
    key = RaiseKeyOf(record.path, details);
    return true;
}

struct StateFileKind {
    const char* fileName;
    ChangeKind kind;
};
constexpr StateFileKind kStateFileKinds[] = {{kServicesStoppedFile, ChangeKind::StopService},
                                             {kProcessStoppedFile, ChangeKind::EndProgram},
                                             {kRaisedPriorityFile, ChangeKind::RaiseProgram},
                                             {kPowerPlanFile, ChangeKind::SwitchPowerPlan}};

// Takes the records of these raises off the priority file, last line first, and their details
// with them: two processes of one program raised from one class have lines of one text, which only
// the details' order tells apart.
void TakeOffRaises(const std::string& folder, const std::set<ChangeKey>& raises) {
    const auto lines = PendingStateLines::Open(JoinPath(folder, kRaisedPriorityFile));
    if (!lines) return;
    const std::vector<std::string> records = lines->All();
    const auto details = PairDetails(records, ReadDetailLines(folder, kRaisedPriorityFile));
    std::vector<bool> stays(records.size(), true);
    for (std::size_t index = records.size(); index-- > 0;) {
        ChangeKey key;
        if (KeyOfRecord(ChangeKind::RaiseProgram, records[index], details[index], key) && raises.count(key)) {
            stays[index] = !lines->Drop(index);  // a line the file kept keeps its details
        }
    }
    std::vector<RecordDetails> kept;
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (stays[index] && details[index]) kept.push_back(*details[index]);
    }
    ReplaceDetails(folder, kRaisedPriorityFile, kept);
}

}  // namespace

SessionWish WorkOutWish(ISystemControl& system, const BoostLists& lists, const GameLists* games,
                        const std::set<ChangeKey>& held, OwnGame game) {
    SessionWish wish;
    for (const PlannedChange& change : PlanLoadedBoost(system, lists, games, game).changes) {
        if (change.spared) continue;
        ChangeKey key;
        const ChangeKind kind = change.action == PlannedAction::StopService  ? ChangeKind::StopService
                                : change.action == PlannedAction::EndProgram ? ChangeKind::EndProgram
                                                                             : ChangeKind::RaiseProgram;
        // The details the boost will write beside the record.
        RecordDetails details;
        details.processId = change.processId;
        details.startTime = change.startTime;
        if (KeyOfRecord(kind, change.record, details, key)) wish.wants.insert(key);
    }
    // A held record's service is stopped and its program may run no more, so the plan of the machine
    // now does not meet them: the lists are asked of the record itself.
    SubjectReader reader(system);
    const ServiceDecider serviceDecider(lists);
    const EndingDecider endingDecider(system, lists, games);
    const ServiceConnection connection(system);
    for (const ChangeKey& key : held) {
        if (key.kind == ChangeKind::StopService) {
            // Stopped, it is in no listing of the running services: its texts are read by name.
            const ServiceInfo service{key.subject, system.ServiceDisplayName(key.subject)};
            SubjectTexts subjects = reader.Service(service);
            if (serviceDecider.Decide(service, subjects).verdict == Verdict::Change) {
                wish.wants.insert(key);
            } else if (serviceDecider.Excludes(subjects)) {
                wish.spares.insert(key);
            }
        } else if (key.kind == ChangeKind::EndProgram) {
            const ProcessInfo program{0, FileNameFromPath(key.subject), key.subject};
            SubjectTexts subjects = reader.Program(program);
            if (endingDecider.WouldEnd(subjects)) {
                wish.wants.insert(key);
            } else if (endingDecider.Excludes(subjects)) {
                wish.spares.insert(key);
            }
        }
    }
    return wish;
}

void MatchSessionToStateFiles(BoostSession& session, const std::string& folder, const RecordOwner* maker) {
    std::set<ChangeKey> onDisk;
    std::set<ChangeKind> unreadable;
    for (const StateFileKind& file : kStateFileKinds) {
        const auto lines = ReadStateRecords(JoinPath(folder, file.fileName));
        if (!lines) {
            unreadable.insert(file.kind);
            continue;
        }
        const auto details = PairDetails(*lines, ReadDetailLines(folder, file.fileName));
        for (std::size_t line = 0; line < lines->size(); ++line) {
            ChangeKey key;
            if (!KeyOfRecord(file.kind, (*lines)[line], details[line], key)) continue;
            onDisk.insert(key);
            if (session.Holds(key)) continue;
            const RecordOwner owner = details[line] ? details[line]->owner : RecordOwner{};
            if (maker && owner == *maker) {
                session.Recorded(key, owner);
            } else {
                session.Adopt(key, owner);
            }
        }
    }
    for (const ChangeKey& key : session.HeldChanges()) {
        if (!onDisk.count(key) && !unreadable.count(key.kind)) session.Undone(key);
    }
}

BoostSummary RunSessionBoost(ISystemControl& system, ILogSink& log, BoostSession& session, BoostLists& lists,
                             const std::string& folder, const std::string& settingsPath, BoostCause cause,
                             const RecordOwner& owner, const Profile* profile, DWORD game) {
    MatchSessionToStateFiles(session, folder, nullptr);
    SessionWish wish;
    // The first joiner of an empty session wants what it records: no need to read the machine twice.
    if (session.Active()) {
        LoadProfileBoostLists(lists, folder, profile);
        // The games as the boost itself treats them (boost_run.cpp).
        GameLists games;
        if (cause == BoostCause::GameStarted) {
            LoadGameLists(games, folder);
            AddProfileGames(games, folder);
        }
        const bool gameStarted = cause == BoostCause::GameStarted;
        wish = WorkOutWish(system, lists, gameStarted ? &games : nullptr, session.HeldChanges(),
                           {gameStarted ? game : 0, !profile || profile->settings.raiseGame});
    }
    const JoinStep step = session.Join(owner, wish);
    if (!step.undoNow.empty()) {
        const std::set<ChangeKey> spared(step.undoNow.begin(), step.undoNow.end());
        RunRestorePhases(system, log, folder, kStopWaitBudgetMs, nullptr, &spared);
    }
    // Left alone: what the joiner wants but a record holds, or another joiner spares.
    std::set<ChangeKey> leave = wish.wants;
    for (const ChangeKey& key : step.apply) leave.erase(key);
    // The machine-wide settings are the first joiner's: a later one leaves the plan as it is.
    const std::optional<std::string> powerPlan =
        step.setsMachineSettings ? std::nullopt : std::optional<std::string>(std::string());
    const BoostSummary summary =
        RunBoostPhases(system, log, lists, folder, settingsPath, cause, SubjectReads::WhenNeeded, &owner, &leave,
                       profile, step.memoryStep, powerPlan, game);
    MatchSessionToStateFiles(session, folder, &owner);
    return summary;
}

RestoreOutcome RunSessionRestore(ISystemControl& system, ILogSink& log, BoostSession& session,
                                 const std::string& folder, const std::set<ChangeKey>* only,
                                 std::vector<UndoneChange>* undone) {
    if (!only) session.RestoreAll();
    const RestoreOutcome outcome = RunRestorePhases(system, log, folder, kStopWaitBudgetMs, undone, only);
    MatchSessionToStateFiles(session, folder, nullptr);
    return outcome;
}

std::set<ChangeKey> LeaveSession(BoostSession& session, const std::string& folder, const RecordOwner& owner,
                                 DWORD gameProcess) {
    const LeaveStep step = session.Leave(owner, gameProcess);
    if (!step.ended.empty()) TakeOffRaises(folder, {step.ended.begin(), step.ended.end()});
    return {step.undo.begin(), step.undo.end()};
}
