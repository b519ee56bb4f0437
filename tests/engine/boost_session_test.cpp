// Overlapping boosts: scenes of games (each with its profile) and the user's boost joining and
// leaving one session, step by step, with what each step must change and undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/boost_session.h"

namespace {

ChangeKey Stop(const char* service) {
    return {ChangeKind::StopService, service};
}
ChangeKey End(const char* path) {
    return {ChangeKind::EndProgram, path};
}
// A raise recorded without its process (by an older version): it stands for every process.
ChangeKey Raise(const char* path) {
    return {ChangeKind::RaiseProgram, path};
}
ChangeKey Raise(const char* path, std::uint32_t processId, std::uint64_t startTime) {
    return {ChangeKind::RaiseProgram, path, processId, startTime};
}
const ChangeKey kPlan{ChangeKind::SwitchPowerPlan, ""};

const RecordOwner kShooter{OwnerKind::Profile, "Shooter"};
const RecordOwner kStrategy{OwnerKind::Profile, "Strategy"};
const RecordOwner kLauncher{OwnerKind::Profile, "Launcher"};
const RecordOwner kUser{OwnerKind::Manual, ""};
const RecordOwner kEarlier{OwnerKind::Earlier, ""};

using Keys = std::vector<ChangeKey>;

enum class Act { Join, Leave, RestoreAll, Adopt };

struct Step {
    Act act;
    RecordOwner owner;
    Keys wants = {};   // Join: what the joiner's lists would change; Adopt: the records found on disk
    Keys spares = {};  // Join: the held records its exclusions spare
    Keys apply = {};   // expected: the changes to make (Join)
    Keys undo = {};    // expected: the records to undo (Join: at once; Leave, RestoreAll)
    std::optional<bool> memoryStep = std::nullopt;
    std::optional<bool> setsMachineSettings = std::nullopt;
    std::uint32_t game = 0;  // Leave: the leaving game's process
    Keys ended = {};         // expected, Leave: the records of its own raise, which only go
};

struct Scene {
    const char* name;
    std::vector<Step> steps;
};

Keys Sorted(Keys keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string Describe(const Keys& keys) {
    std::string text;
    for (const ChangeKey& key : keys) {
        text += std::to_string(static_cast<int>(key.kind)) + ":" + key.subject;
        if (key.processId != 0 || key.startTime != 0) {
            text += '@';
            text += std::to_string(key.processId);
            text += '/';
            text += std::to_string(key.startTime);
        }
        text += " ";
    }
    return text;
}

// Plays a scene as the caller does: every change a join asks for is made and recorded for the
// joiner, every undo is carried out.
void Play(const Scene& scene) {
    BoostSession session;
    int number = 0;
    for (const Step& step : scene.steps) {
        SCOPED_TRACE(std::string(scene.name) + ", step " + std::to_string(++number));
        switch (step.act) {
        case Act::Adopt:
            for (const ChangeKey& key : step.wants) session.Adopt(key, step.owner);
            break;
        case Act::Join: {
            const JoinStep join = session.Join(
                step.owner, {{step.wants.begin(), step.wants.end()}, {step.spares.begin(), step.spares.end()}});
            EXPECT_EQ(Describe(Sorted(step.apply)), Describe(Sorted(join.apply)));
            EXPECT_EQ(Describe(Sorted(step.undo)), Describe(Sorted(join.undoNow)));
            if (step.memoryStep) {
                EXPECT_EQ(*step.memoryStep, join.memoryStep);
            }
            if (step.setsMachineSettings) {
                EXPECT_EQ(*step.setsMachineSettings, join.setsMachineSettings);
            }
            for (const ChangeKey& key : join.apply) session.Recorded(key, step.owner);
            break;
        }
        case Act::Leave: {
            const LeaveStep leave = session.Leave(step.owner, step.game);
            EXPECT_EQ(Describe(Sorted(step.undo)), Describe(Sorted(leave.undo)));
            EXPECT_EQ(Describe(Sorted(step.ended)), Describe(Sorted(leave.ended)));
            break;
        }
        case Act::RestoreAll: EXPECT_EQ(Describe(Sorted(step.undo)), Describe(Sorted(session.RestoreAll()))); break;
        }
    }
}

TEST(BoostSession, OverlapScenes) {
    const Scene scenes[] = {
        {"second game adds only what no record holds",
         {
             {Act::Join,
              kShooter,
              {Stop("Spooler"), Stop("WSearch"), End("c:\\chat.exe")},
              {},
              {Stop("Spooler"), Stop("WSearch"), End("c:\\chat.exe")},
              {},
              true,
              true},
             // WSearch and chat.exe are held: their originals stay the ones Shooter found.
             {Act::Join,
              kStrategy,
              {Stop("WSearch"), End("c:\\chat.exe"), Stop("BITS"), Raise("c:\\rts.exe")},
              {},
              {Stop("BITS"), Raise("c:\\rts.exe")},
              {},
              false,
              false},
         }},
        {"second game's exclusion restores at once and holds while it runs",
         {
             {Act::Join,
              kShooter,
              {Stop("Spooler"), Stop("AntiCheatSvc"), End("c:\\overlay.exe")},
              {},
              {Stop("Spooler"), Stop("AntiCheatSvc"), End("c:\\overlay.exe")},
              {}},
             {Act::Join,
              kStrategy,
              {Stop("BITS")},
              {Stop("AntiCheatSvc"), End("c:\\overlay.exe")},
              {Stop("BITS")},
              {Stop("AntiCheatSvc"), End("c:\\overlay.exe")}},
             // A third game that would stop it finds it spared while Strategy runs.
             {Act::Join, kLauncher, {Stop("AntiCheatSvc"), Stop("Spooler")}, {}, {}, {}},
             {Act::Leave, kLauncher, {}, {}, {}, {}},
             // What Strategy spared stays running after it ends; its own BITS goes back.
             {Act::Leave, kStrategy, {}, {}, {}, {Stop("BITS")}},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Spooler")}},
         }},
        {"the first game's power plan holds until the last game ends",
         {
             {Act::Join, kShooter, {Stop("Spooler"), kPlan}, {}, {Stop("Spooler"), kPlan}, {}, true, true},
             {Act::Join, kStrategy, {Stop("BITS")}, {}, {Stop("BITS")}, {}, false, false},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Spooler")}},
             {Act::Leave, kStrategy, {}, {}, {}, {Stop("BITS"), kPlan}},
         }},
        {"first game ends while the second runs",
         {
             {Act::Join,
              kShooter,
              {Stop("Spooler"), Stop("WSearch"), Raise("c:\\fps.exe")},
              {},
              {Stop("Spooler"), Stop("WSearch"), Raise("c:\\fps.exe")},
              {}},
             {Act::Join, kStrategy, {Stop("WSearch"), Stop("BITS")}, {}, {Stop("BITS")}, {}},
             // WSearch was recorded by Shooter but Strategy still wants it.
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Spooler"), Raise("c:\\fps.exe")}},
             {Act::Leave, kStrategy, {}, {}, {}, {Stop("WSearch"), Stop("BITS")}},
             // A new session: the memory step and the machine-wide settings are the next joiner's.
             {Act::Join, kStrategy, {Stop("BITS")}, {}, {Stop("BITS")}, {}, true, true},
         }},
        {"two games of one profile leave it in until the last of them ends",
         {
             {Act::Join, kShooter, {Stop("Spooler")}, {}, {Stop("Spooler")}, {}, true, true},
             {Act::Join, kShooter, {Stop("Spooler")}, {}, {}, {}, false, false},
             {Act::Leave, kShooter, {}, {}, {}, {}},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Spooler")}},
         }},
        {"last game's end restores the rest, records of an earlier run too",
         {
             {Act::Adopt, kEarlier, {Stop("Fax"), End("c:\\old.exe")}},
             {Act::Join, kShooter, {Stop("Fax"), Stop("Spooler")}, {}, {Stop("Spooler")}, {}, true, true},
             {Act::Join, kStrategy, {Stop("BITS")}, {}, {Stop("BITS")}, {}},
             // Kept records belong to no running game, yet a game's leave is no restore.
             {Act::Leave, kStrategy, {}, {}, {}, {Stop("BITS")}},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Fax"), End("c:\\old.exe"), Stop("Spooler")}},
         }},
        {"an earlier run's record a joiner spares is restored at once",
         {
             {Act::Adopt, kEarlier, {Stop("AntiCheatSvc")}},
             {Act::Join,
              kShooter,
              {Stop("Spooler")},
              {Stop("AntiCheatSvc")},
              {Stop("Spooler")},
              {Stop("AntiCheatSvc")}},
         }},
        {"a manual boost inside: its records are the user's",
         {
             {Act::Join,
              kUser,
              {Stop("Spooler"), Stop("AntiCheatSvc")},
              {},
              {Stop("Spooler"), Stop("AntiCheatSvc")},
              {},
              true,
              true},
             // The game's exclusion does not reach the user's record; the game adds what is new.
             {Act::Join,
              kShooter,
              {Stop("Spooler"), Stop("WSearch")},
              {Stop("AntiCheatSvc")},
              {Stop("WSearch")},
              {},
              false,
              false},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("WSearch")}},
             {Act::Leave, kUser, {}, {}, {}, {}},
             {Act::RestoreAll, kUser, {}, {}, {}, {Stop("Spooler"), Stop("AntiCheatSvc")}},
         }},
        {"a manual boost after a game keeps what it wants past the last game",
         {
             {Act::Join, kShooter, {Stop("Spooler"), Stop("WSearch")}, {}, {Stop("Spooler"), Stop("WSearch")}, {}},
             {Act::Join, kUser, {Stop("Spooler"), Stop("BITS")}, {}, {Stop("BITS")}, {}, false, false},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("WSearch")}},
             {Act::RestoreAll, kUser, {}, {}, {}, {Stop("Spooler"), Stop("BITS")}},
         }},
        {"launcher hands over within the grace to a game of another profile",
         {
             {Act::Join,
              kLauncher,
              {Stop("Spooler"), End("c:\\updater.exe")},
              {},
              {Stop("Spooler"), End("c:\\updater.exe")},
              {},
              true,
              true},
             // The game joins before the launcher's deferred leave: no second memory step.
             {Act::Join,
              kShooter,
              {Stop("Spooler"), Raise("c:\\game.exe")},
              {},
              {Raise("c:\\game.exe")},
              {},
              false,
              false},
             {Act::Leave, kLauncher, {}, {}, {}, {End("c:\\updater.exe")}},
             {Act::Leave, kShooter, {}, {}, {}, {Stop("Spooler"), Raise("c:\\game.exe")}},
         }},
        {"the user's restore takes everything and ends the session",
         {
             {Act::Join, kShooter, {Stop("Spooler")}, {}, {Stop("Spooler")}, {}},
             {Act::Join, kUser, {Stop("BITS")}, {}, {Stop("BITS")}, {}},
             {Act::RestoreAll, kUser, {}, {}, {}, {Stop("Spooler"), Stop("BITS")}},
             {Act::Leave, kShooter, {}, {}, {}, {}},
             {Act::Join, kStrategy, {Stop("BITS")}, {}, {Stop("BITS")}, {}, true, true},
         }},
    };
    for (const Scene& scene : scenes) Play(scene);
}

// Raises belong to the game that made them: each game's boost raises its own process, each
// process is a record of its own, and a game's leave takes the record of its own raise (its
// process has ended) and nobody else's.
TEST(BoostSession, RaiseScenes) {
    const ChangeKey fps100 = Raise("c:\\fps.exe", 100, 1);
    const ChangeKey fps101 = Raise("c:\\fps.exe", 101, 2);
    const ChangeKey fps200 = Raise("c:\\fps.exe", 200, 5);
    const ChangeKey rts = Raise("c:\\rts.exe", 300, 3);
    const ChangeKey chat = Raise("c:\\chat.exe", 400, 4);
    using A = Act;
    const Scene scenes[] = {
        {"a second process of a game is raised by its own join and keeps its raise when the first leaves",
         {
             {.act = A::Join,
              .owner = kShooter,
              .wants = {Stop("Spooler"), fps100},
              .apply = {Stop("Spooler"), fps100}},
             {.act = A::Join, .owner = kShooter, .wants = {Stop("Spooler"), fps101}, .apply = {fps101}},
             {.act = A::Leave, .owner = kShooter, .game = 100, .ended = {fps100}},
             {.act = A::Leave, .owner = kShooter, .undo = {Stop("Spooler")}, .game = 101, .ended = {fps101}},
         }},
        {"a game started again within the session is a new process: raised, while the old record goes",
         {
             {.act = A::Join,
              .owner = kShooter,
              .wants = {Stop("Spooler"), fps100},
              .apply = {Stop("Spooler"), fps100}},
             {.act = A::Join, .owner = kShooter, .wants = {Stop("Spooler"), fps200}, .apply = {fps200}},
             {.act = A::Leave, .owner = kShooter, .game = 100, .ended = {fps100}},
             {.act = A::Leave, .owner = kShooter, .undo = {Stop("Spooler")}, .game = 200, .ended = {fps200}},
         }},
        {"a game's leave takes its own raise only: a program another game wants raised stays",
         {
             {.act = A::Join, .owner = kShooter, .wants = {fps100, chat}, .apply = {fps100, chat}},
             {.act = A::Join, .owner = kStrategy, .wants = {rts, chat}, .apply = {rts}},
             {.act = A::Leave, .owner = kShooter, .game = 100, .ended = {fps100}},
             {.act = A::Leave, .owner = kStrategy, .undo = {chat}, .game = 300, .ended = {rts}},
         }},
        {"the user's raise of a game stays the user's when the game leaves",
         {
             {.act = A::Join, .owner = kUser, .wants = {fps100}, .apply = {fps100}},
             {.act = A::Join, .owner = kShooter, .wants = {fps100, Stop("Spooler")}, .apply = {Stop("Spooler")}},
             {.act = A::Leave, .owner = kShooter, .undo = {Stop("Spooler")}, .game = 100},
             {.act = A::RestoreAll, .owner = kUser, .undo = {fps100}},
         }},
        {"a raise recorded without its process holds every process of its program",
         {
             {.act = A::Adopt, .owner = kEarlier, .wants = {Raise("c:\\fps.exe")}},
             {.act = A::Join, .owner = kShooter, .wants = {fps100}, .apply = {}},
             {.act = A::Leave, .owner = kShooter, .undo = {Raise("c:\\fps.exe")}, .game = 100},
         }},
        {"another profile's game leaving takes nothing of a process of this one's",
         {
             {.act = A::Join, .owner = kShooter, .wants = {fps100}, .apply = {fps100}},
             {.act = A::Join, .owner = kStrategy, .wants = {rts}, .apply = {rts}},
             // Only a record of the leaving profile's own is taken by the process id named.
             {.act = A::Leave, .owner = kStrategy, .undo = {rts}, .game = 100, .ended = {}},
             {.act = A::Leave, .owner = kShooter, .game = 100, .ended = {fps100}},
         }},
    };
    for (const Scene& scene : scenes) Play(scene);
}

TEST(BoostSession, MachineSettingsStayWithTheFirstJoinerAndOwnersAreKept) {
    BoostSession session;
    EXPECT_EQ(nullptr, session.MachineSettingsOwner());
    const JoinStep first = session.Join(kStrategy, {{Stop("BITS")}, {}});
    session.Recorded(Stop("BITS"), kStrategy);
    session.Join(kShooter, {{Stop("BITS"), Stop("Spooler")}, {}});
    session.Recorded(Stop("Spooler"), kShooter);
    ASSERT_NE(nullptr, session.MachineSettingsOwner());
    EXPECT_EQ(kStrategy, *session.MachineSettingsOwner());
    ASSERT_NE(nullptr, session.OwnerOf(Stop("BITS")));
    EXPECT_EQ(kStrategy, *session.OwnerOf(Stop("BITS")));
    EXPECT_EQ(kShooter, *session.OwnerOf(Stop("Spooler")));
    EXPECT_EQ((std::vector<RecordOwner>{kStrategy, kShooter}), session.Members());
    // The first joiner leaving does not hand the settings to the next: they hold for the session.
    session.Leave(kStrategy);
    EXPECT_EQ(kStrategy, *session.MachineSettingsOwner());
    EXPECT_TRUE(first.setsMachineSettings);
}

}  // namespace
