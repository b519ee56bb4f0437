// When the automatic boost acts, as scenes: each a sequence of what the window reports, with the
// action the policy asks for after each report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoboost/auto_boost_policy.h"

namespace {

enum class Report {
    On,               // the user checks "Boost automatically"
    Off,              // ... and unchecks it
    StartupDone,      // the start-up restore has finished
    GameStarts,       // a game process started (Step::id, Step::game)
    GameEnds,         // a game process ended (Step::id)
    GraceElapses,     // the grace period after the last game end has passed
    UserBoosts,       // a boost started from the button or the menu
    UserRestores,     // a restore started from the button or the menu
    AutoJoins,        // the coordinator started the join the policy asked for
    AutoLeaves,       // the coordinator took the leaves and started their restore
    BoostFinishes,    // the running boost has finished
    RestoreFinishes,  // the running restore has finished
};

struct Step {
    Report report;
    AutoAction expected;  // what NextAction gives after the report
    DWORD id = 1;
    const char* game = "a.exe";
};

struct Scene {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

constexpr AutoAction N = AutoAction::None;
constexpr AutoAction J = AutoAction::Join;
constexpr AutoAction L = AutoAction::Leave;

void Apply(AutoBoostPolicy& policy, const Step& step) {
    switch (step.report) {
    case Report::On: policy.SetEnabled(true); break;
    case Report::Off: policy.SetEnabled(false); break;
    case Report::StartupDone: policy.OnStartupRestoreFinished(); break;
    case Report::GameStarts: policy.OnGameStarted({step.id, step.game, ""}); break;
    case Report::GameEnds: policy.OnGameEnded(step.id); break;
    case Report::GraceElapses: policy.OnGraceElapsed(); break;
    case Report::UserBoosts: policy.OnRunStarted(RunKind::Boost, false); break;
    case Report::UserRestores: policy.OnRunStarted(RunKind::Restore, false); break;
    case Report::AutoJoins:
        ASSERT_EQ(AutoAction::Join, policy.NextAction());
        policy.OnRunStarted(RunKind::Boost, true);
        policy.Joined(policy.NextJoin().processId);
        break;
    case Report::AutoLeaves:
        ASSERT_EQ(AutoAction::Leave, policy.NextAction());
        EXPECT_FALSE(policy.TakeLeaves().empty());
        policy.OnRunStarted(RunKind::Restore, true);
        break;
    case Report::BoostFinishes: policy.OnRunFinished(RunKind::Boost); break;
    case Report::RestoreFinishes: policy.OnRunFinished(RunKind::Restore); break;
    }
}

using R_ = Report;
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

TEST_P(AutoBoostPolicyScenes, AsksForTheExpectedActionAfterEveryReport) {
    AutoBoostPolicy policy;
    const Scene& scene = GetParam();
    for (std::size_t i = 0; i < scene.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Apply(policy, scene.steps[i]);
        EXPECT_EQ(scene.steps[i].expected, policy.NextAction());
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoBoostPolicyScenes, ::testing::ValuesIn(kScenes));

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
    EXPECT_EQ(2u, policy.GamesIn());
    policy.OnGameEnded(9);
    policy.OnGameEnded(7);
    EXPECT_TRUE(policy.InGracePeriod());
    EXPECT_EQ(AutoAction::None, policy.NextAction());
    policy.OnGraceElapsed();
    ASSERT_EQ(AutoAction::Leave, policy.NextAction());
    const std::vector<AutoGame> leaving = policy.TakeLeaves();
    ASSERT_EQ(2u, leaving.size());
    EXPECT_EQ("launcher.exe", leaving[0].fileName);
    EXPECT_EQ((RecordOwner{OwnerKind::Profile, "Racing"}), leaving[1].Owner());
    EXPECT_EQ(AutoAction::None, policy.NextAction());
    EXPECT_EQ(0u, policy.GamesIn());
}

}  // namespace
