// The run coordinator on a host that records what it is asked: which request starts a run from
// which state, what the window is told to show, what an observer hears, and the automatic boost's
// grace period after the last game has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runs/run_coordinator.h"

namespace {

struct WorkerStart {
    RunKind kind;
    BoostCause cause;
    std::string profile = {};       // a boost's
    bool chosen = false;            // a restore of chosen changes only
    std::set<ChangeKey> only = {};  // those changes
    DWORD game = 0;                 // a boost's game process
};

class RecordingHost final : public IRunHost {
public:
    bool workersStart = true;
    StateRecordCounts records;  // what CountStateRecords answers
    std::vector<WorkerStart> starts;
    std::vector<RunView> views;
    std::vector<std::string> lines;
    int graceTimerStarts = 0;
    bool graceTimerRunning = false;
    DWORD graceDelay = 0;
    // The clock the test moves, and when the window's timer would next fire on it: a Windows timer
    // fires every delay until it is stopped or set anew.
    std::uint64_t now = 0;
    std::optional<std::uint64_t> timerDue;

    // The session as the workers would leave it: held after a boost, not after a whole restore,
    // and after a restore of chosen changes as the test says.
    bool sessionHeld = false;
    bool heldAfterLeave = true;
    std::vector<RecordOwner> members;              // who joined, as the session counts them
    std::deque<std::set<ChangeKey>> leaveAnswers;  // what each leave returns, in turn; then nothing
    std::vector<RecordOwner> leaves;
    std::vector<DWORD> leavingGames;  // each leave's game process
    std::vector<std::uint64_t> leaveTimes;

    bool StartBoostWorker(BoostCause cause, const std::string& profile, DWORD game) override {
        if (!workersStart) return false;
        starts.push_back({RunKind::Boost, cause, profile, false, {}, game});
        sessionHeld = true;
        const RecordOwner owner =
            cause == BoostCause::User ? RecordOwner{OwnerKind::Manual} : RecordOwner{OwnerKind::Profile, profile};
        if (std::find(members.begin(), members.end(), owner) == members.end()) members.push_back(owner);
        return true;
    }
    bool StartRestoreWorker(const std::set<ChangeKey>* only) override {
        if (!workersStart) return false;
        starts.push_back(
            {RunKind::Restore, BoostCause::User, {}, only != nullptr, only ? *only : std::set<ChangeKey>{}});
        sessionHeld = only && heldAfterLeave;
        if (!sessionHeld) members.clear();
        return true;
    }
    bool SessionHeld() override { return sessionHeld; }
    std::vector<RecordOwner> SessionMembers() override { return members; }
    std::set<ChangeKey> LeaveSession(const RecordOwner& owner, DWORD game) override {
        leaves.push_back(owner);
        std::erase(members, owner);
        leavingGames.push_back(game);
        leaveTimes.push_back(now);
        if (leaveAnswers.empty()) return {};
        std::set<ChangeKey> answer = leaveAnswers.front();
        leaveAnswers.pop_front();
        return answer;
    }
    StateRecordCounts CountStateRecords() override { return records; }
    void ShowRunView(const RunView& view) override { views.push_back(view); }
    void StartGraceTimer(DWORD delayMs) override {
        ++graceTimerStarts;
        graceTimerRunning = true;
        graceDelay = delayMs;
        timerDue = now + delayMs;
    }
    void StopGraceTimer() override {
        graceTimerRunning = false;
        timerDue.reset();
    }
    std::uint64_t TickCount() override { return now; }
    void AddLogLine(const std::string& text, bool) override { lines.push_back(text); }
    std::string LookupText(const std::string& key) const override { return key + " %s"; }
};

enum class State { StartingUp, StartupRestore, Idle, Boosting, Restoring, Boosted, RecordsLeft };

const char* Name(State state) {
    switch (state) {
    case State::StartingUp: return "starting up";
    case State::StartupRestore: return "start-up restore";
    case State::Idle: return "idle";
    case State::Boosting: return "boosting";
    case State::Restoring: return "restoring";
    case State::Boosted: return "boosted";
    case State::RecordsLeft: return "records left";
    }
    return "";
}

// Brings a fresh coordinator into state through the requests a user would make.
void Reach(RunCoordinator& runs, RecordingHost& host, State state) {
    if (state == State::StartingUp) return;
    ASSERT_TRUE(runs.BeginStartup().started);
    if (state == State::StartupRestore) return;
    runs.RunEnded(RunKind::Restore, RunEnd::Done);
    switch (state) {
    case State::Boosting: ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started); break;
    case State::Boosted:
        ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
        runs.RunEnded(RunKind::Boost, RunEnd::Done);
        break;
    case State::Restoring:
        ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
        runs.RunEnded(RunKind::Boost, RunEnd::Done);
        ASSERT_TRUE(runs.RequestRestore(RunSource::RestoreButton).started);
        break;
    case State::RecordsLeft:
        ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
        runs.RunEnded(RunKind::Boost, RunEnd::Done);
        ASSERT_TRUE(runs.RequestRestore(RunSource::RestoreButton).started);
        host.records.programs = 2;  // the desktop's shell was not there to start them
        runs.RunEnded(RunKind::Restore, RunEnd::RecordsKept);
        break;
    default: break;
    }
}

constexpr RunSource kAllSources[] = {RunSource::BoostButton,    RunSource::RestoreButton, RunSource::TrayMenu,
                                     RunSource::StartupRestore, RunSource::AutoBoost,     RunSource::CommandLine};

const char* Name(RunSource source) {
    switch (source) {
    case RunSource::BoostButton: return "Boost button";
    case RunSource::RestoreButton: return "Restore button";
    case RunSource::TrayMenu: return "tray menu";
    case RunSource::StartupRestore: return "start-up restore";
    case RunSource::AutoBoost: return "automatic boost";
    case RunSource::CommandLine: return "command line";
    }
    return "";
}

TEST(RunCoordinator, StartsOrRefusesEveryRequestBySourceAndState) {
    using F = RunRefusal;
    struct Case {
        State state;
        RunRefusal boost;    // what a boost request meets (None: it starts)
        RunRefusal restore;  // what a restore request meets
    } cases[] = {
        {State::StartingUp, F::StartupRestoreRunning, F::StartupRestoreRunning},
        {State::StartupRestore, F::StartupRestoreRunning, F::StartupRestoreRunning},
        {State::Idle, F::None, F::NothingToRestore},
        {State::Boosting, F::BoostRunning, F::BoostRunning},
        {State::Restoring, F::RestoreRunning, F::RestoreRunning},
        {State::Boosted, F::AlreadyBoosted, F::None},
        {State::RecordsLeft, F::None, F::None},
    };
    for (const Case& c : cases) {
        for (const RunSource source : kAllSources) {
            for (const RunKind kind : {RunKind::Boost, RunKind::Restore}) {
                SCOPED_TRACE(std::string(Name(c.state)) + ", " + Name(source) +
                             (kind == RunKind::Boost ? " asks for a boost" : " asks for a restore"));
                RecordingHost host;
                RunCoordinator runs(host);
                Reach(runs, host, c.state);
                const std::size_t startsBefore = host.starts.size();
                const RunStatus before = runs.Status();

                const RunDecision decision =
                    kind == RunKind::Boost ? runs.RequestBoost(source) : runs.RequestRestore(source);

                // The start-up restore is the coordinator's own: no one asks for it later.
                const RunRefusal expected = source == RunSource::StartupRestore ? F::NotThisSource
                                            : kind == RunKind::Boost            ? c.boost
                                                                                : c.restore;
                EXPECT_EQ(expected, decision.refusal);
                EXPECT_EQ(expected == F::None, decision.started);
                if (!decision.started) {
                    EXPECT_EQ(startsBefore, host.starts.size()) << "a refused request starts no worker";
                    EXPECT_EQ(before.activity, runs.Status().activity);
                    continue;
                }
                ASSERT_EQ(startsBefore + 1, host.starts.size());
                EXPECT_EQ(kind, host.starts.back().kind);
                if (kind == RunKind::Boost) {
                    // A boost a game set off also raises the games and ends none.
                    EXPECT_EQ(source == RunSource::AutoBoost ? BoostCause::GameStarted : BoostCause::User,
                              host.starts.back().cause);
                }
                EXPECT_EQ(kind == RunKind::Boost ? RunActivity::Boosting : RunActivity::Restoring,
                          runs.Status().activity);
                EXPECT_FALSE(host.views.back().boostOffered || host.views.back().restoreOffered)
                    << "nothing is offered while a run works";
            }
        }
    }
}

TEST(RunCoordinator, TellsTheWindowWhatToOfferAndWhichPictureToShowInEveryState) {
    const TrayPicture S = TrayPicture::Starting, N = TrayPicture::Normal, B = TrayPicture::Boosted;
    struct Case {
        State state;
        RunView view;
        bool boosted;
    } cases[] = {
        {State::StartingUp, {false, false, S, false}, false},
        {State::StartupRestore, {false, false, S, false}, false},
        {State::Idle, {true, false, N, false}, false},
        {State::Boosting, {false, false, N, false}, false},  // the picture changes when the boost is done
        {State::Boosted, {false, true, B, false}, true},
        {State::Restoring, {false, false, B, false}, true},
        // The desktop's shell kept programs back: both are offered, the machine shows restored.
        {State::RecordsLeft, {true, true, N, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.state));
        RecordingHost host;
        RunCoordinator runs(host);
        Reach(runs, host, c.state);
        EXPECT_EQ(c.view, runs.View());
        if (!host.views.empty()) {
            EXPECT_EQ(c.view, host.views.back()) << "the window was told the last change";
        }
        EXPECT_EQ(c.boosted, runs.Status().boosted);
    }
}

TEST(RunCoordinator, ARequestRightAfterTheEndOfARunStartsTheNextRun) {
    RecordingHost host;
    RunCoordinator runs(host);
    Reach(runs, host, State::Boosting);
    runs.RunEnded(RunKind::Boost, RunEnd::Done);
    ASSERT_TRUE(host.views.back().restoreOffered);
    EXPECT_TRUE(runs.RequestRestore(RunSource::RestoreButton).started);
    runs.RunEnded(RunKind::Restore, RunEnd::Done);
    ASSERT_TRUE(host.views.back().boostOffered);
    EXPECT_TRUE(runs.RequestBoost(RunSource::TrayMenu).started);
}

TEST(RunCoordinator, RecordsLeftAfterTheStartupRestoreKeepRestoreOfferedAndCounted) {
    RecordingHost host;
    RunCoordinator runs(host);
    ASSERT_TRUE(runs.BeginStartup().started);
    host.records = {1, 0, 3};
    runs.RunEnded(RunKind::Restore, RunEnd::RecordsKept);
    const RunStatus status = runs.Status();
    EXPECT_EQ(RunActivity::Idle, status.activity);
    EXPECT_FALSE(status.boosted);
    EXPECT_EQ((StateRecordCounts{1, 0, 3}), status.records);
    EXPECT_TRUE(runs.View().restoreOffered);
    EXPECT_TRUE(runs.View().boostOffered);
    EXPECT_TRUE(runs.RequestRestore(RunSource::CommandLine).started);
    host.records = {};
    runs.RunEnded(RunKind::Restore, RunEnd::Done);
    EXPECT_EQ(RunRefusal::NothingToRestore, runs.RequestRestore(RunSource::CommandLine).refusal);
}

TEST(RunCoordinator, APowerPlanRecordAloneKeepsRestoreOffered) {
    RecordingHost host;
    RunCoordinator runs(host);
    ASSERT_TRUE(runs.BeginStartup().started);
    host.records.powerPlan = 1;  // Windows would not switch the plan back just then
    runs.RunEnded(RunKind::Restore, RunEnd::RecordsKept);
    EXPECT_EQ(1u, runs.Status().records.powerPlan);
    EXPECT_TRUE(runs.View().restoreOffered);
    EXPECT_TRUE(runs.RequestRestore(RunSource::CommandLine).started);
}

TEST(RunCoordinator, AWorkerThatCannotStartLeavesEverythingAsItWas) {
    RecordingHost host;
    RunCoordinator runs(host);
    Reach(runs, host, State::Idle);
    host.workersStart = false;
    const RunView before = runs.View();
    EXPECT_EQ(RunRefusal::NoWorker, runs.RequestBoost(RunSource::CommandLine).refusal);
    EXPECT_EQ(RunActivity::Idle, runs.Status().activity);
    EXPECT_EQ(before, runs.View());
    host.workersStart = true;
    EXPECT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
}

TEST(RunCoordinator, AStartupRestoreWithoutAWorkerEndsTheStartupAtOnce) {
    RecordingHost host;
    host.workersStart = false;
    host.records = {0, 2, 0};
    RunCoordinator runs(host);
    EXPECT_EQ(RunRefusal::NoWorker, runs.BeginStartup().refusal);
    EXPECT_EQ(RunActivity::Idle, runs.Status().activity);
    EXPECT_TRUE(runs.View().restoreOffered) << "the records stay offered";
    EXPECT_EQ(RunRefusal::NotThisSource, runs.BeginStartup().refusal);
}

TEST(RunCoordinator, AnEndWithoutARunChangesNothing) {
    RecordingHost host;
    RunCoordinator runs(host);
    Reach(runs, host, State::Idle);
    runs.RunEnded(RunKind::Boost, RunEnd::Done);
    EXPECT_FALSE(runs.Status().boosted);
    EXPECT_TRUE(runs.View().boostOffered);
}

class RecordingObserver final : public IRunObserver {
public:
    std::vector<std::string> heard;
    void OnRunStarted(RunKind kind, RunSource source) override {
        heard.push_back(std::string(kind == RunKind::Boost ? "boost" : "restore") + " from " + Name(source));
    }
    void OnRunLogLine(const std::string& line) override { heard.push_back("line " + line); }
    void OnRunEnded(RunKind kind, RunEnd end) override {
        heard.push_back(std::string(kind == RunKind::Boost ? "boost" : "restore") +
                        (end == RunEnd::Done ? " done" : " kept records"));
    }
};

TEST(RunCoordinator, AnObserverHearsEachRunItsLinesAndItsEndInOrderUntilItLeaves) {
    RecordingHost host;
    RunCoordinator runs(host);
    RecordingObserver observer;
    runs.AddObserver(observer);
    ASSERT_TRUE(runs.BeginStartup().started);
    runs.RunEnded(RunKind::Restore, RunEnd::Done);
    ASSERT_TRUE(runs.RequestBoost(RunSource::CommandLine).started);
    runs.RunLogLine("stopped A");
    runs.RunEnded(RunKind::Boost, RunEnd::Done);
    ASSERT_TRUE(runs.RequestRestore(RunSource::TrayMenu).started);
    runs.RunLogLine("started A");
    runs.RunEnded(RunKind::Restore, RunEnd::RecordsKept);
    runs.RemoveObserver(observer);
    ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
    const std::vector<std::string> expected = {
        "restore from start-up restore", "restore done",   "boost from command line", "line stopped A", "boost done",
        "restore from tray menu",        "line started A", "restore kept records"};
    EXPECT_EQ(expected, observer.heard);
}

// The automatic boost through the coordinator: the policy's answers start runs, with the line that
// names the game first, and the grace timer is the host's.
class AutoBoostThroughCoordinator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runs.BeginStartup().started);
        runs.RunEnded(RunKind::Restore, RunEnd::Done);
        runs.SetAutoBoost(true);
        host.starts.clear();
    }
    // Ends the run the coordinator started last.
    void FinishRun() {
        ASSERT_FALSE(host.starts.empty());
        runs.RunEnded(host.starts.back().kind, RunEnd::Done);
    }
    std::size_t Count(RunKind kind) const {
        std::size_t count = 0;
        for (const WorkerStart& start : host.starts) count += start.kind == kind ? 1 : 0;
        return count;
    }
    // The grace of every game that has ended so far has passed, and the timer fires.
    void GraceHasPassed() {
        host.now += kGameHandOffGraceMs;
        runs.GraceElapsed();
    }

    RecordingHost host;
    RunCoordinator runs{host};
};

const ChangeKey kSpooler{ChangeKind::StopService, "spooler"};
const ChangeKey kBits{ChangeKind::StopService, "bits"};

AutoGame Game(DWORD id, const char* fileName, const char* profile = "") {
    return {id, fileName, profile};
}

// A launcher in a store folder is a game; it quits once its boost is done, and the game's window
// opens four seconds later, within the grace: the game joins, the launcher leaves after its grace
// without a run (the session finds the game wants all it had), and the restore comes only after
// the game has ended and its grace has passed.
TEST_F(AutoBoostThroughCoordinator, ALauncherThatHandsOverToItsGameIsJoinedByIt) {
    runs.GameStarted(Game(1, "Launcher.exe"));
    ASSERT_EQ(1u, Count(RunKind::Boost));
    EXPECT_EQ(BoostCause::GameStarted, host.starts.back().cause);
    EXPECT_EQ(1u, host.starts.back().game) << "the boost raises the game that set it off";
    FinishRun();

    host.now = 1000;
    runs.GameEnded(Game(1, "Launcher.exe"));  // the launcher quits
    EXPECT_TRUE(host.graceTimerRunning);
    EXPECT_EQ(kGameHandOffGraceMs, host.graceDelay);
    EXPECT_EQ("LNG300 Launcher.exe", host.lines.back()) << "the line says it leaves later";
    EXPECT_TRUE(host.leaves.empty()) << "no leave while the launcher hands over";
    host.now = 5000;
    runs.GameStarted(Game(2, "Game.exe"));  // four seconds later, well within the grace period
    EXPECT_EQ(2u, Count(RunKind::Boost)) << "the game joins the boost that stands";
    EXPECT_EQ(2u, host.starts.back().game);
    FinishRun();
    EXPECT_TRUE(host.graceTimerRunning) << "the launcher still leaves, after the game has joined";

    // The timer ticks a little before the clock reaches the launcher's time: it waits for the rest.
    host.now = 1000 + kGameHandOffGraceMs - 10;
    runs.GraceElapsed();
    EXPECT_TRUE(host.leaves.empty());
    EXPECT_EQ(10u, host.graceDelay);
    host.now += 10;
    runs.GraceElapsed();
    EXPECT_EQ((std::vector<RecordOwner>{RecordOwner{OwnerKind::Profile, ""}}), host.leaves);
    EXPECT_EQ(std::vector<DWORD>{1}, host.leavingGames);
    EXPECT_EQ("LNG301 Launcher.exe", host.lines.back());
    EXPECT_EQ(0u, Count(RunKind::Restore)) << "a leave that undoes nothing starts no run";
    EXPECT_FALSE(host.graceTimerRunning);
    EXPECT_TRUE(runs.Status().boosted);

    host.leaveAnswers.push_back({kSpooler});
    host.heldAfterLeave = false;
    runs.GameEnded(Game(2, "Game.exe"));
    EXPECT_EQ(0u, Count(RunKind::Restore));
    ASSERT_TRUE(host.graceTimerRunning);
    GraceHasPassed();
    ASSERT_EQ(1u, Count(RunKind::Restore));
    EXPECT_TRUE(host.starts.back().chosen);
    EXPECT_EQ((std::set<ChangeKey>{kSpooler}), host.starts.back().only);
    EXPECT_FALSE(host.graceTimerRunning);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ("LNG52 Game.exe", host.lines.back()) << "the restore names the game that ended last";
    EXPECT_EQ(1u, std::count(host.lines.begin(), host.lines.end(), "LNG52 Game.exe"));
    FinishRun();
    EXPECT_FALSE(runs.Status().boosted);
}

// Two games of two profiles: each joins as its profile, even though the machine is boosted; the
// first one's end undoes what its leave returns while the second runs; the last one's end the rest.
TEST_F(AutoBoostThroughCoordinator, TwoGamesOfTwoProfilesJoinAndLeaveEachAsItself) {
    runs.GameStarted(Game(1, "shooter.exe", "Shooter"));
    runs.GameStarted(Game(2, "rts.exe", "Strategy"));  // while the first join works
    ASSERT_EQ(1u, Count(RunKind::Boost));
    EXPECT_EQ("Shooter", host.starts.back().profile);
    FinishRun();
    ASSERT_EQ(2u, Count(RunKind::Boost)) << "the second game joins once the first join has ended";
    EXPECT_EQ("Strategy", host.starts.back().profile);
    EXPECT_EQ(BoostCause::GameStarted, host.starts.back().cause);
    FinishRun();

    host.leaveAnswers = {{kSpooler}, {kBits}};
    runs.GameEnded(Game(1, "shooter.exe", "Shooter"));
    GraceHasPassed();
    ASSERT_EQ(1u, Count(RunKind::Restore));
    EXPECT_EQ((std::set<ChangeKey>{kSpooler}), host.starts.back().only);
    EXPECT_EQ((std::vector<RecordOwner>{{OwnerKind::Profile, "Shooter"}}), host.leaves);
    FinishRun();
    EXPECT_TRUE(runs.Status().boosted) << "the second game still holds the boost";

    host.heldAfterLeave = false;
    runs.GameEnded(Game(2, "rts.exe", "Strategy"));
    GraceHasPassed();
    ASSERT_EQ(2u, Count(RunKind::Restore));
    EXPECT_EQ((std::set<ChangeKey>{kBits}), host.starts.back().only);
    EXPECT_EQ(RecordOwner(OwnerKind::Profile, "Strategy"), host.leaves.back());
    FinishRun();
    EXPECT_FALSE(runs.Status().boosted);
    EXPECT_TRUE(runs.View().boostOffered);
}

// The user's boost stands: a game joins it all the same, and its leave undoes only what the
// session returns (never the user's records, boost_session.h); the user's Restore takes it all.
TEST_F(AutoBoostThroughCoordinator, AGameJoinsABoostByHandAndLeavesItStanding) {
    ASSERT_TRUE(runs.RequestBoost(RunSource::BoostButton).started);
    FinishRun();
    EXPECT_EQ(RunRefusal::AlreadyBoosted, runs.RequestBoost(RunSource::TrayMenu).refusal);
    runs.GameStarted(Game(1, "a.exe"));
    ASSERT_EQ(2u, Count(RunKind::Boost)) << "the game joins the user's boost";
    EXPECT_EQ(BoostCause::GameStarted, host.starts.back().cause);
    FinishRun();
    runs.GameEnded(Game(1, "a.exe"));
    GraceHasPassed();
    EXPECT_EQ(1u, host.leaves.size());
    EXPECT_EQ(0u, Count(RunKind::Restore));
    EXPECT_TRUE(runs.Status().boosted) << "the user's boost stands";
    ASSERT_TRUE(runs.RequestRestore(RunSource::RestoreButton).started);
    EXPECT_FALSE(host.starts.back().chosen) << "the user's restore undoes everything";
}

// A boost by hand through a profile is the user's; status names each holder and each game as they
// join and leave, and nobody once the user's restore has ended.
TEST_F(AutoBoostThroughCoordinator, StatusNamesWhoHoldsTheBoostAsGamesJoinAndLeave) {
    ASSERT_TRUE(runs.RequestBoost(RunSource::CommandLine, "Rally").started);
    EXPECT_EQ("Rally", host.starts.back().profile);
    EXPECT_EQ(BoostCause::User, host.starts.back().cause);
    FinishRun();
    runs.GameStarted(Game(1, "apex.exe", "Apex"));
    FinishRun();
    RunStatus status = runs.Status();
    ASSERT_EQ(1u, status.games.size());
    EXPECT_EQ("apex.exe", status.games[0].fileName);
    EXPECT_EQ((std::vector<RecordOwner>{{OwnerKind::Manual}, {OwnerKind::Profile, "Apex"}}), status.holders);

    runs.GameEnded(Game(1, "apex.exe", "Apex"));
    EXPECT_EQ(1u, runs.Status().games.size()) << "a game in its grace still holds the boost";
    GraceHasPassed();  // its leave undoes nothing: no run
    status = runs.Status();
    EXPECT_TRUE(status.games.empty());
    EXPECT_EQ((std::vector<RecordOwner>{{OwnerKind::Manual}}), status.holders);

    ASSERT_TRUE(runs.RequestRestore(RunSource::CommandLine).started);
    FinishRun();
    EXPECT_TRUE(runs.Status().holders.empty());
}

TEST_F(AutoBoostThroughCoordinator, AGameThatEndsWhileItsBoostRunsLeavesAfterTheBoostAndTheGrace) {
    host.leaveAnswers.push_back({kSpooler});
    runs.GameStarted(Game(1, "a.exe"));
    runs.GameEnded(Game(1, "a.exe"));
    GraceHasPassed();  // the boost is slow
    EXPECT_EQ(0u, Count(RunKind::Restore)) << "nothing starts while the boost works";
    FinishRun();
    EXPECT_EQ(1u, Count(RunKind::Restore)) << "the end of the boost asks again";
}

TEST_F(AutoBoostThroughCoordinator, TheLineNamingTheGameComesBeforeTheBoostStarts) {
    std::size_t linesWhenStarted = 0;
    struct Observer final : IRunObserver {
        RecordingHost* host;
        std::size_t* lines;
        void OnRunStarted(RunKind, RunSource) override { *lines = host->lines.size(); }
        void OnRunLogLine(const std::string&) override {}
        void OnRunEnded(RunKind, RunEnd) override {}
    } observer;
    observer.host = &host;
    observer.lines = &linesWhenStarted;
    runs.AddObserver(observer);
    runs.GameStarted(Game(1, "racer.exe"));
    ASSERT_EQ(1u, linesWhenStarted);
    EXPECT_EQ("LNG51 racer.exe", host.lines.front());
    FinishRun();
    // A game of a profile is named with it; one that two profiles name says which it takes.
    runs.GameStarted(Game(2, "rts.exe", "Strategy"), {"Tactics"});
    ASSERT_EQ(3u, host.lines.size());
    EXPECT_EQ("LNG281 rts.exe", host.lines[1]);
    EXPECT_EQ("LNG280 rts.exe", host.lines[2]);
    EXPECT_EQ(3u, linesWhenStarted);
    runs.RemoveObserver(observer);
}

TEST_F(AutoBoostThroughCoordinator, SwitchingOffStopsTheGraceTimerAndLeavesTheBoostToTheUser) {
    host.leaveAnswers.push_back({kSpooler});
    runs.GameStarted(Game(1, "a.exe"));
    FinishRun();
    runs.GameEnded(Game(1, "a.exe"));
    ASSERT_TRUE(host.graceTimerRunning);
    runs.SetAutoBoost(false);
    EXPECT_FALSE(host.graceTimerRunning);
    EXPECT_FALSE(runs.View().autoBoostChecked);
    GraceHasPassed();  // a tick already queued
    EXPECT_EQ(0u, Count(RunKind::Restore));
    EXPECT_TRUE(host.leaves.empty());
    EXPECT_TRUE(runs.View().restoreOffered);
}

// Games starting and ending on the clock, with the window's one timer firing when the host set
// it to: each game that ended leaves once its own grace has passed, whatever other games do
// meanwhile. Every run ends at once; a game's profile names it in the leaves.
TEST(RunCoordinatorGrace, EachEndedGameLeavesOnceItsOwnGraceHasPassed) {
    constexpr std::uint64_t G = kGameHandOffGraceMs;
    enum class What { Starts, Ends };
    struct Event {
        std::uint64_t at;
        What what;
        DWORD id;
        const char* profile;
    };
    const struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> leaves;  // profile@time, in order
    } cases[] = {
        {"two games ending five seconds apart",
         {{0, What::Starts, 1, "A"},
          {1000, What::Starts, 2, "B"},
          {10000, What::Ends, 1, "A"},
          {15000, What::Ends, 2, "B"}},
         {"A@" + std::to_string(10000 + G), "B@" + std::to_string(15000 + G)}},
        {"a game that starts and ends within another's grace",
         {{0, What::Starts, 1, "A"},
          {10000, What::Ends, 1, "A"},
          {12000, What::Starts, 2, "C"},
          {14000, What::Ends, 2, "C"}},
         {"A@" + std::to_string(10000 + G), "C@" + std::to_string(14000 + G)}},
        {"a game that restarts: each process leaves after its own end",
         {{0, What::Starts, 1, "A"},
          {10000, What::Ends, 1, "A"},
          {12000, What::Starts, 2, "A"},
          {20000, What::Ends, 2, "A"}},
         {"A@" + std::to_string(10000 + G), "A@" + std::to_string(20000 + G)}},
        {"a launcher hands over to its game within the grace",
         {{0, What::Starts, 1, "Launcher"},
          {5000, What::Ends, 1, "Launcher"},
          {9000, What::Starts, 2, "Game"},
          {60000, What::Ends, 2, "Game"}},
         {"Launcher@" + std::to_string(5000 + G), "Game@" + std::to_string(60000 + G)}},
        {"three games ending at once leave together",
         {{0, What::Starts, 1, "A"},
          {0, What::Starts, 2, "B"},
          {0, What::Starts, 3, "C"},
          {7000, What::Ends, 1, "A"},
          {7000, What::Ends, 3, "C"},
          {7000, What::Ends, 2, "B"}},
         {"A@" + std::to_string(7000 + G), "C@" + std::to_string(7000 + G), "B@" + std::to_string(7000 + G)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        RunCoordinator runs(host);
        ASSERT_TRUE(runs.BeginStartup().started);
        runs.RunEnded(RunKind::Restore, RunEnd::Done);
        runs.SetAutoBoost(true);
        const auto finishRuns = [&] {
            while (runs.Status().activity != RunActivity::Idle) runs.RunEnded(host.starts.back().kind, RunEnd::Done);
        };
        // Fires the timer while it is due before until; false when it keeps firing without end.
        const auto fireTimerUntil = [&](std::uint64_t until) {
            for (int fired = 0; host.timerDue && *host.timerDue <= until; ++fired) {
                if (fired == 100) return false;
                host.now = *host.timerDue;
                host.timerDue = host.now + host.graceDelay;
                runs.GraceElapsed();
                finishRuns();
            }
            return true;
        };
        for (const Event& event : c.events) {
            ASSERT_TRUE(fireTimerUntil(event.at));
            host.now = event.at;
            const AutoGame game = Game(event.id, "game.exe", event.profile);
            if (event.what == What::Starts) {
                runs.GameStarted(game);
            } else {
                runs.GameEnded(game);
            }
            finishRuns();
        }
        ASSERT_TRUE(fireTimerUntil(std::numeric_limits<std::uint64_t>::max() / 2));
        std::vector<std::string> leaves;
        for (std::size_t i = 0; i < host.leaves.size(); ++i) {
            leaves.push_back(host.leaves[i].profile + "@" + std::to_string(host.leaveTimes[i]));
        }
        EXPECT_EQ(c.leaves, leaves);
        EXPECT_FALSE(host.timerDue) << "no timer runs once every game has left";
    }
}

TEST_F(AutoBoostThroughCoordinator, ARestoreByHandDuringTheGraceLeavesNothingForTheTimer) {
    host.leaveAnswers.push_back({kSpooler});
    runs.GameStarted(Game(1, "a.exe"));
    FinishRun();
    runs.GameEnded(Game(1, "a.exe"));
    ASSERT_TRUE(runs.RequestRestore(RunSource::RestoreButton).started);
    FinishRun();
    GraceHasPassed();
    EXPECT_EQ(1u, Count(RunKind::Restore));
    EXPECT_TRUE(host.leaves.empty());
    EXPECT_TRUE(runs.View().boostOffered);
}

}  // namespace
