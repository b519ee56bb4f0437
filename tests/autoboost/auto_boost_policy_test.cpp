// When the automatic boost acts, as scenes: each a sequence of what the window reports, with the
// action the policy asks for after each report.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "autoboost/auto_boost_policy.h"

namespace {

// Each report stands for one call, or a short sequence of calls, that Apply makes on the policy;
// the trailing notes name the event in the program that it stands for.
enum class Report {
    On,               // the user checks "Boost automatically"
    Off,              // ... and unchecks it
    StartupDone,      // the start-up restore has finished
    GameStarts,       // a game process started (Step::id, Step::game)
    GameEnds,         // a game process ended (Step::id)
    GraceElapses,     // the grace of every game that ended so far has passed, and the timer fires
    UserBoosts,       // a boost started from the button or the menu
    UserRestores,     // a restore started from the button or the menu
    AutoJoins,        // the coordinator started the join the policy asked for
    AutoLeaves,       // the coordinator took the leaves and started their restore
    BoostFinishes,    // the running boost has finished
    RestoreFinishes,  // the running restore has finished
};

// One step of a scene: the report to apply, then the action NextAction must give right after it.
struct Step {
    Report report;
    AutoAction expected;  // what NextAction gives after the report
    // Process id used by GameStarts and GameEnds; the default of 1 lets a scene with one game
    // leave it out.
    DWORD id = 1;
    // File name handed to OnGameStarted; the other reports ignore it.
    const char* game = "a.exe";
};

struct Scene {
    const char* name;
    std::vector<Step> steps;
};

// The gtest printing hook, so a failing scene is shown by its name rather than as raw bytes.
void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

// One-letter names keep the expected-action column of the scene table short.
constexpr AutoAction N = AutoAction::None;
constexpr AutoAction J = AutoAction::Join;
constexpr AutoAction L = AutoAction::Leave;

// The policy and the clock it is told.
struct Watched {
    AutoBoostPolicy policy;
    // Milliseconds handed to OnGameEnded and OnClock. The clock starts at zero and only
    // GraceElapses moves it, by exactly one grace period each time.
    std::uint64_t now = 0;
};

// Applies one report to the policy, and in the two automatic reports also plays the coordinator's
// part.
void Apply(Watched& watched, const Step& step) {
    AutoBoostPolicy& policy = watched.policy;
    switch (step.report) {
    case Report::On: policy.SetEnabled(true); break;
    case Report::Off: policy.SetEnabled(false); break;
    case Report::StartupDone: policy.OnStartupRestoreFinished(); break;
    case Report::GameStarts: policy.OnGameStarted({step.id, step.game, ""}); break;
    // The end is stamped with the current clock, so its grace is over at the next GraceElapses.
    case Report::GameEnds: policy.OnGameEnded(step.id, watched.now); break;
    // The clock moves before OnClock is told, so every end reported so far is at least one full
    // grace old when the timer fires.
    case Report::GraceElapses:
        watched.now += kGameHandOffGraceMs;
        policy.OnClock(watched.now);
        break;
    // Runs by hand are reported with false, and the automatic runs in AutoJoins and AutoLeaves
    // with true.
    case Report::UserBoosts: policy.OnRunStarted(RunKind::Boost, false); break;
    case Report::UserRestores: policy.OnRunStarted(RunKind::Restore, false); break;
    case Report::AutoJoins:
        // An ASSERT in a void helper leaves only Apply, so the test's NextAction check for this
        // step still runs and reports too.
        ASSERT_EQ(AutoAction::Join, policy.NextAction());
        policy.OnRunStarted(RunKind::Boost, true);
        // The coordinator learns which game to join from NextJoin and reports that game's id back
        // once the boost has started.
        policy.Joined(policy.NextJoin().processId);
        break;
    case Report::AutoLeaves:
        // The due games are taken out of the policy before the restore that carries them is
        // reported, and at least one is expected.
        ASSERT_EQ(AutoAction::Leave, policy.NextAction());
        EXPECT_FALSE(policy.TakeLeaves().empty());
        policy.OnRunStarted(RunKind::Restore, true);
        break;
    // Finishes are reported by kind only; a finish with no run of that kind behind it must change
    // nothing, as the last two scenes check.
    case Report::BoostFinishes: policy.OnRunFinished(RunKind::Boost); break;
    case Report::RestoreFinishes: policy.OnRunFinished(RunKind::Restore); break;
    }
}

using R_ = Report;
// Every scene starts from a new policy that is switched off, with the clock at zero. As the second
// and third scenes show, both On and StartupDone must come before any game joins.
const Scene kScenes[] = {
    {"a game's start joins and its end leaves once the grace period has passed",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, L},
      {R_::AutoLeaves, N},
      {R_::RestoreFinishes, N}}},
    {"switched off, nothing happens", {{R_::StartupDone, N}, {R_::GameStarts, N}, {R_::GameEnds, N}}},
    {"a game running at start-up waits for the start-up restore",
     {{R_::On, N}, {R_::GameStarts, N}, {R_::StartupDone, J}}},
    {"a game joins a boost by hand and leaves it after its end (the session keeps the user's records)",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, L}}},
    {"a boost by hand before a game's join: the game joins after it",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, L}}},
    {"a restore by hand during a game holds until another game process starts",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J, 1, "a.exe"},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, J, 2, "b.exe"},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      // The game the user's restore took out has nothing to leave.
      {R_::GameEnds, N, 1},
      {R_::GraceElapses, N},
      {R_::GameEnds, N, 2},
      {R_::GraceElapses, L}}},
    {"a restore by hand with no game running does not hold the next game back",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, J}}},
    {"a leave holds nothing back",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, L},
      {R_::AutoLeaves, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, J, 2, "b.exe"}}},
    {"a game that ends while its join runs leaves after the join, the grace having passed",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, N},
      {R_::BoostFinishes, L}}},
    {"a game that ends while its join runs leaves once the grace passes after the join",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::GameEnds, N},
      {R_::BoostFinishes, N},
      {R_::GraceElapses, L}}},
    {"a launcher that hands over within the grace: its game joins before the launcher leaves",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J, 1, "launcher.exe"},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N, 1},
      {R_::GameStarts, J, 2, "game.exe"},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GraceElapses, L},
      {R_::AutoLeaves, N},
      {R_::RestoreFinishes, N},
      {R_::GameEnds, N, 2},
      {R_::GraceElapses, L}}},
    {"a game that restarts itself while its join runs: the new process joins before the old leaves",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J, 1},
      {R_::AutoJoins, N},
      {R_::GameEnds, N, 1},
      {R_::GameStarts, N, 2},
      {R_::BoostFinishes, J},
      {R_::AutoJoins, N},
      {R_::GraceElapses, N},
      {R_::BoostFinishes, L}}},
    {"two games: each leaves after its own end and the grace",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J, 1, "a.exe"},
      {R_::AutoJoins, N},
      {R_::GameStarts, N, 2, "b.exe"},
      {R_::BoostFinishes, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N, 1},
      {R_::GraceElapses, L},
      {R_::AutoLeaves, N},
      {R_::RestoreFinishes, N},
      {R_::GameEnds, N, 2},
      {R_::GraceElapses, L}}},
    {"a game that ends before it joined has nothing to leave",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::GameStarts, N},
      {R_::GameEnds, N},
      {R_::BoostFinishes, N},
      {R_::GraceElapses, N}}},
    {"switching off drops the grace period: the session is the user's",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::GameEnds, N},
      {R_::Off, N},
      {R_::On, N},
      {R_::GraceElapses, N}}},
    {"a game that starts while a restore by hand runs joins after it",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::GameStarts, N},
      {R_::RestoreFinishes, J}}},
    {"a game that starts while a boost by hand runs joins after it",
     {{R_::On, N}, {R_::StartupDone, N}, {R_::UserBoosts, N}, {R_::GameStarts, N}, {R_::BoostFinishes, J}}},
    {"switching off hands the session to the user",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J, 1, "a.exe"},
      {R_::AutoJoins, N},
      {R_::BoostFinishes, N},
      {R_::Off, N},
      {R_::GameEnds, N, 1},
      {R_::GraceElapses, N},
      {R_::On, N},
      {R_::GameStarts, J, 2, "b.exe"}}},
    {"switching off while the join runs hands it to the user too",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, J},
      {R_::AutoJoins, N},
      {R_::Off, N},
      {R_::BoostFinishes, N},
      {R_::On, N},
      {R_::GameEnds, N},
      {R_::GraceElapses, N}}},
    {"switching on while a game runs joins once the watch reports it",
     {{R_::StartupDone, N}, {R_::On, N}, {R_::GameStarts, J}}},
    {"switching off forgets the running games",
     {{R_::On, N}, {R_::StartupDone, N}, {R_::GameStarts, J}, {R_::Off, N}, {R_::On, N}}},
    {"a finish without a run changes nothing",
     {{R_::On, N}, {R_::StartupDone, N}, {R_::BoostFinishes, N}, {R_::GameStarts, J}}},
    {"a boost's late finish after a restore has started by hand changes nothing",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::UserRestores, N},
      {R_::BoostFinishes, N},
      {R_::GameStarts, N},
      {R_::RestoreFinishes, J}}},
};

class AutoBoostPolicyScenes : public ::testing::TestWithParam<Scene> {};

// The action is checked after every step, not only at the end, so an action asked a step early or
// late fails with that step's number.
TEST_P(AutoBoostPolicyScenes, AsksForTheExpectedActionAfterEveryReport) {
    Watched watched;
    const Scene& scene = GetParam();
    for (std::size_t i = 0; i < scene.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Apply(watched, scene.steps[i]);
        EXPECT_EQ(scene.steps[i].expected, watched.policy.NextAction());
    }
}

// One test per scene, named by its index in kScenes and printed by its scene name.
INSTANTIATE_TEST_SUITE_P(Scenes, AutoBoostPolicyScenes, ::testing::ValuesIn(kScenes));

// Two games join through whole automatic boosts, one after another, in the order they started.
// They then end at one moment in the reverse order, so the leave order differs from the join
// order.
TEST(AutoBoostPolicy, JoinsInTheOrderGamesStartedAndLeavesInTheOrderTheyEnded) {
    AutoBoostPolicy policy;
    policy.SetEnabled(true);
    policy.OnStartupRestoreFinished();
    policy.OnGameStarted({7, "racer.exe", "Racing"});
    policy.OnGameStarted({9, "launcher.exe", ""});
    for (const char* expected : {"racer.exe", "launcher.exe"}) {
        ASSERT_EQ(AutoAction::Join, policy.NextAction());
        const AutoGame game = policy.NextJoin();
        EXPECT_EQ(expected, game.fileName);
        policy.OnRunStarted(RunKind::Boost, true);
        policy.Joined(game.processId);
        policy.OnRunFinished(RunKind::Boost);
    }
    // Both joins have been recorded, so both games count as in.
    EXPECT_EQ(2u, policy.GamesIn());
    EXPECT_TRUE(policy.OnGameEnded(9, 500));
    EXPECT_TRUE(policy.OnGameEnded(7, 500));
    EXPECT_FALSE(policy.OnGameEnded(7, 600)) << "an end reported twice starts no second grace";
    // Both ends at 500 make the next due moment 500 plus one grace; at 600 nothing is due yet, so
    // no leave is asked.
    EXPECT_EQ(500 + kGameHandOffGraceMs, policy.OnClock(600));
    EXPECT_EQ(AutoAction::None, policy.NextAction());
    // At the due moment both games are due and no grace is left running, so no next moment comes
    // back and a leave is asked.
    EXPECT_EQ(std::nullopt, policy.OnClock(500 + kGameHandOffGraceMs));
    ASSERT_EQ(AutoAction::Leave, policy.NextAction());
    // The leaving games come in the order they ended, the launcher first, and taking them empties
    // the policy.
    const std::vector<AutoGame> leaving = policy.TakeLeaves();
    ASSERT_EQ(2u, leaving.size());
    EXPECT_EQ("launcher.exe", leaving[0].fileName);
    // The racer was started with a profile name, so its owner is a Profile owner of that name.
    EXPECT_EQ((RecordOwner{OwnerKind::Profile, "Racing"}), leaving[1].Owner());
    EXPECT_EQ(AutoAction::None, policy.NextAction());
    EXPECT_EQ(0u, policy.GamesIn());
}

// Which games are due to leave when the timer fires: each once its own grace has passed since its
// own end, and the timer set for the earliest grace still running.
TEST(GraceCheck, EachEndedGameIsDueOnceItsOwnGraceHasPassed) {
    // G is one grace period, so the expected times read as an end plus its grace.
    constexpr std::uint64_t G = kGameHandOffGraceMs;
    // Each case gives the games' end times, the clock, the indexes into endedAt that must be due,
    // and the earliest due moment still ahead. For ends 9000, 2000 and 5000 at 5000 + G, indexes 1
    // and 2 are due and the next moment is 9000 + G. A game is due once the clock reaches exactly
    // its end plus G; one millisecond earlier it is not.
    const struct {
        const char* name;
        std::vector<std::uint64_t> endedAt;
        std::uint64_t now;
        std::vector<std::size_t> due;
        std::optional<std::uint64_t> nextDue;
    } cases[] = {
        {"no game has ended", {}, 50000, {}, std::nullopt},
        {"one game within its grace", {1000}, 1000 + G - 1, {}, 1000 + G},
        {"one game at the end of its grace", {1000}, 1000 + G, {0}, std::nullopt},
        {"a later end does not hold back an earlier one", {1000, 6000}, 1000 + G, {0}, 6000 + G},
        {"games ending in any order: the earliest grace is next", {9000, 2000, 5000}, 8000, {}, 2000 + G},
        {"a late timer finds every game due by then", {9000, 2000, 5000}, 5000 + G, {1, 2}, 9000 + G},
        {"games ending at one moment are due together", {4000, 4000}, 4000 + G, {0, 1}, std::nullopt},
        {"the clock at zero", {0}, 0, {}, G},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CheckGrace works on end times alone, so these cases need no policy.
        const GraceCheck check = CheckGrace(c.endedAt, c.now);
        EXPECT_EQ(c.due, check.due);
        EXPECT_EQ(c.nextDue, check.nextDue);
    }
}

// The policy on the clock: games join as they start and end at their own times; whenever the timer
// fires, the games due then leave (in the order they ended) and the timer is set for the next.
TEST(AutoBoostPolicy, EachGameLeavesAfterItsOwnGraceWhateverOtherGamesDo) {
    constexpr std::uint64_t G = kGameHandOffGraceMs;
    // A Starts event joins the game at once through a whole automatic boost. An Ends event reports
    // the end and reads the timer's next moment. A TimerFires event reads the next moment, then
    // takes whatever is due.
    enum class Event { Starts, Ends, TimerFires };
    struct Step {
        std::uint64_t at;
        Event event;
        DWORD id = 0;                                      // Starts, Ends
        std::vector<DWORD> leaving = {};                   // TimerFires: the games that leave now
        std::optional<std::uint64_t> next = std::nullopt;  // Ends, TimerFires: the timer's next moment
    };
    // In the first scene, ends at 10000 and 15000 set the timer for 10000 + G. When it fires
    // there, game 1 leaves and the timer moves to 15000 + G; a firing one millisecond before that
    // takes nothing.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } scenes[] = {
        {"two games ending seconds apart",
         {{0, Event::Starts, 1},
          {0, Event::Starts, 2},
          {10000, Event::Ends, 1, {}, 10000 + G},
          {15000, Event::Ends, 2, {}, 10000 + G},
          {10000 + G, Event::TimerFires, 0, {1}, 15000 + G},
          {15000 + G - 1, Event::TimerFires, 0, {}, 15000 + G},
          {15000 + G, Event::TimerFires, 0, {2}, std::nullopt}}},
        {"a game that starts and ends within another's grace",
         {{0, Event::Starts, 1},
          {10000, Event::Ends, 1, {}, 10000 + G},
          {12000, Event::Starts, 2},
          {14000, Event::Ends, 2, {}, 10000 + G},
          {10000 + G, Event::TimerFires, 0, {1}, 14000 + G},
          {14000 + G, Event::TimerFires, 0, {2}, std::nullopt}}},
        {"a game that restarts: the old process leaves at its own time, the new one stays",
         {{0, Event::Starts, 1},
          {1000, Event::Ends, 1, {}, 1000 + G},
          {3000, Event::Starts, 2},
          {1000 + G, Event::TimerFires, 0, {1}, std::nullopt}}},
        {"games ending at one moment leave together, in the order they ended",
         {{0, Event::Starts, 1},
          {0, Event::Starts, 2},
          {0, Event::Starts, 3},
          {5000, Event::Ends, 3, {}, 5000 + G},
          {5000, Event::Ends, 1, {}, 5000 + G},
          {5000, Event::Ends, 2, {}, 5000 + G},
          {5000 + G, Event::TimerFires, 0, {3, 1, 2}, std::nullopt}}},
        {"a late timer takes every game due by then",
         {{0, Event::Starts, 1},
          {0, Event::Starts, 2},
          {0, Event::Ends, 1, {}, G},
          {4000, Event::Ends, 2, {}, G},
          {60000, Event::TimerFires, 0, {1, 2}, std::nullopt}}},
    };
    // Each scene gets a fresh policy that is switched on and past the start-up restore, so a
    // starting game can join at once.
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        AutoBoostPolicy policy;
        policy.SetEnabled(true);
        policy.OnStartupRestoreFinished();
        int number = 0;
        for (const Step& step : scene.steps) {
            SCOPED_TRACE("step " + std::to_string(++number));
            switch (step.event) {
            // Every game joins before its end is reported, so OnGameEnded must return true for
            // each Ends step.
            case Event::Starts:
                policy.OnGameStarted({step.id, "game.exe", ""});
                ASSERT_EQ(AutoAction::Join, policy.NextAction());
                policy.OnRunStarted(RunKind::Boost, true);
                policy.Joined(policy.NextJoin().processId);
                policy.OnRunFinished(RunKind::Boost);
                break;
            case Event::Ends:
                EXPECT_TRUE(policy.OnGameEnded(step.id, step.at));
                // Read at the moment of the end, OnClock gives the earliest grace still running,
                // which can belong to a game that ended before this one.
                EXPECT_EQ(step.next, policy.OnClock(step.at));
                break;
            case Event::TimerFires: {
                // The next moment is read before TakeLeaves, and it already leaves out the games
                // that are due now.
                EXPECT_EQ(step.next, policy.OnClock(step.at));
                std::vector<DWORD> leaving;
                // A leave is asked only when some game is due; at an early firing nothing is taken
                // and the list stays empty.
                if (policy.NextAction() == AutoAction::Leave) {
                    for (const AutoGame& game : policy.TakeLeaves()) leaving.push_back(game.processId);
                }
                EXPECT_EQ(step.leaving, leaving);
                // Once the due games are taken, nothing more is asked, even with other games still
                // within their grace.
                EXPECT_EQ(AutoAction::None, policy.NextAction());
                break;
            }
            }
        }
    }
}

}  // namespace
