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
    GameStarts,       // a new game process (named in Step::game)
    LastGameEnds,     // the last game process ended (named in Step::game)
    GraceElapses,     // the grace period after the last game's end has passed
    UserBoosts,       // a boost started from the button or the menu
    UserRestores,     // a restore started from the button or the menu
    AutoBoosts,       // the window started the boost the policy asked for
    AutoRestores,     // the window started the restore the policy asked for
    BoostFinishes,    // the running boost has finished
    RestoreFinishes,  // the running restore has finished
};

struct Step {
    Report report;
    AutoAction expected;  // what NextAction gives after the report
    const char* game = "";
};

struct Scene {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name;
}

constexpr AutoAction N = AutoAction::None;
constexpr AutoAction B = AutoAction::Boost;
constexpr AutoAction R = AutoAction::Restore;

// The policy and what the run coordinator knows beside it: whether the machine is boosted, which
// changes only when the run started last ends.
struct Machine {
    AutoBoostPolicy policy;
    bool boosted = false;
    RunKind lastStarted = RunKind::Restore;

    void Start(RunKind kind, bool automatic) {
        lastStarted = kind;
        policy.OnRunStarted(kind, automatic);
    }
    void Finish(RunKind kind) {
        if (kind == lastStarted) boosted = kind == RunKind::Boost;
        policy.OnRunFinished(kind);
    }
    AutoAction NextAction() const { return policy.NextAction(boosted); }
};

void Apply(Machine& machine, const Step& step) {
    AutoBoostPolicy& policy = machine.policy;
    switch (step.report) {
    case Report::On: policy.SetEnabled(true); break;
    case Report::Off: policy.SetEnabled(false); break;
    case Report::StartupDone:
        machine.boosted = false;
        policy.OnStartupRestoreFinished();
        break;
    case Report::GameStarts: policy.OnGameStarted(step.game); break;
    case Report::LastGameEnds: policy.OnLastGameEnded(step.game); break;
    case Report::GraceElapses: policy.OnGraceElapsed(); break;
    case Report::UserBoosts: machine.Start(RunKind::Boost, false); break;
    case Report::UserRestores: machine.Start(RunKind::Restore, false); break;
    case Report::AutoBoosts: machine.Start(RunKind::Boost, true); break;
    case Report::AutoRestores: machine.Start(RunKind::Restore, true); break;
    case Report::BoostFinishes: machine.Finish(RunKind::Boost); break;
    case Report::RestoreFinishes: machine.Finish(RunKind::Restore); break;
    }
}

using R_ = Report;
const Scene kScenes[] = {
    {"a game's start boosts and its end restores once the grace period has passed",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::GraceElapses, R},
      {R_::AutoRestores, N},
      {R_::RestoreFinishes, N}}},
    {"switched off, nothing happens",
     {{R_::StartupDone, N}, {R_::GameStarts, N, "a.exe"}, {R_::LastGameEnds, N, "a.exe"}}},
    {"a game running at start-up waits for the start-up restore",
     {{R_::On, N}, {R_::GameStarts, N, "a.exe"}, {R_::StartupDone, B}}},
    {"a boost by hand is never restored when the game ends",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::GameStarts, N, "a.exe"},
      {R_::LastGameEnds, N, "a.exe"}}},
    {"a boost by hand during a game is not restored when it ends",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "a.exe"}}},
    {"a restore by hand during a game holds until another game process starts",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, B, "b.exe"}}},
    {"a restore by hand with no game running does not hold the next game back",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, B, "a.exe"}}},
    {"an automatic restore holds nothing back",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::GraceElapses, R},
      {R_::AutoRestores, N},
      {R_::RestoreFinishes, N},
      {R_::GameStarts, B, "b.exe"}}},
    {"a game that ends while its boost runs is restored after the boost, the grace having passed",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::GraceElapses, N},
      {R_::BoostFinishes, R}}},
    {"a game that ends while its boost runs is restored once the grace passes after the boost",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::BoostFinishes, N},
      {R_::GraceElapses, R}}},
    {"a launcher that hands over to its game within the grace period is one game",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "launcher.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "launcher.exe"},
      {R_::GameStarts, N, "game.exe"},
      {R_::GraceElapses, N},
      {R_::LastGameEnds, N, "game.exe"},
      {R_::GraceElapses, R}}},
    {"a game that restarts itself while its boost runs is one game",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::GameStarts, N, "a.exe"},
      {R_::BoostFinishes, N},
      {R_::GraceElapses, N}}},
    {"switching off drops the grace period: the boost is the user's",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::Off, N},
      {R_::On, N},
      {R_::GraceElapses, N}}},
    {"a game that starts while a restore by hand runs boosts after it",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::BoostFinishes, N},
      {R_::UserRestores, N},
      {R_::GameStarts, N, "a.exe"},
      {R_::RestoreFinishes, B}}},
    {"a game that starts while a boost by hand runs is not the program's to restore",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::GameStarts, N, "a.exe"},
      {R_::BoostFinishes, N},
      {R_::LastGameEnds, N, "a.exe"}}},
    {"switching off hands an automatic boost to the user",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::BoostFinishes, N},
      {R_::Off, N},
      {R_::LastGameEnds, N, "a.exe"},
      {R_::On, N},
      {R_::GameStarts, N, "b.exe"},
      {R_::LastGameEnds, N, "b.exe"}}},
    {"switching off while the automatic boost runs hands it to the user too",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::GameStarts, B, "a.exe"},
      {R_::AutoBoosts, N},
      {R_::Off, N},
      {R_::BoostFinishes, N},
      {R_::On, N},
      {R_::LastGameEnds, N, "a.exe"}}},
    {"switching on while a game runs boosts once the watch reports it",
     {{R_::StartupDone, N}, {R_::On, N}, {R_::GameStarts, B, "a.exe"}}},
    {"switching off forgets the running games",
     {{R_::On, N}, {R_::StartupDone, N}, {R_::GameStarts, B, "a.exe"}, {R_::Off, N}, {R_::On, N}}},
    {"a finish without a run changes nothing",
     {{R_::On, N}, {R_::StartupDone, N}, {R_::BoostFinishes, N}, {R_::GameStarts, B, "a.exe"}}},
    {"a boost's late finish after a restore has started by hand changes nothing",
     {{R_::On, N},
      {R_::StartupDone, N},
      {R_::UserBoosts, N},
      {R_::UserRestores, N},
      {R_::BoostFinishes, N},
      {R_::GameStarts, N, "a.exe"},
      {R_::RestoreFinishes, B}}},
};

class AutoBoostPolicyScenes : public ::testing::TestWithParam<Scene> {};

TEST_P(AutoBoostPolicyScenes, AsksForTheExpectedActionAfterEveryReport) {
    Machine machine;
    const Scene& scene = GetParam();
    for (std::size_t i = 0; i < scene.steps.size(); ++i) {
        Apply(machine, scene.steps[i]);
        EXPECT_EQ(scene.steps[i].expected, machine.NextAction()) << "after step " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, AutoBoostPolicyScenes, ::testing::ValuesIn(kScenes));

TEST(AutoBoostPolicy, NamesTheGameThatStartedLastAndTheOneThatEndedLast) {
    AutoBoostPolicy policy;
    policy.SetEnabled(true);
    policy.OnStartupRestoreFinished();
    policy.OnGameStarted("racer.exe");
    policy.OnGameStarted("launcher.exe");
    EXPECT_EQ("launcher.exe", policy.StartedGame());
    policy.OnRunStarted(RunKind::Boost, true);
    policy.OnRunFinished(RunKind::Boost);
    policy.OnLastGameEnded("racer.exe");
    policy.OnGraceElapsed();
    EXPECT_EQ(AutoAction::Restore, policy.NextAction(true));
    EXPECT_EQ("racer.exe", policy.EndedGame());
}

}  // namespace
