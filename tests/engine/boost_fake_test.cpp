// The boost against the fake system: the cases Wine cannot produce.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/boost_decisions.h"
#include "engine/boost_plan.h"
#include "engine/boost_run.h"
#include "engine/log_texts.h"
#include "engine/process_phases.h"
#include "engine/service_phase.h"
#include "lists/profiles.h"
#include "lists/record_details.h"
#include "lists/state_files.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

constexpr std::uint64_t kSmallMachine = 20ull * 1024 * 1024;  // 0.1 of it is 2 blocks

FakeProcess Program(DWORD id, std::string fileName, std::string path, DWORD priorityClass = NORMAL_PRIORITY_CLASS) {
    FakeProcess process;
    process.info = {id, std::move(fileName), std::move(path)};
    process.priorityClass = priorityClass;
    return process;
}

class BoostWithFake : public ::testing::Test {
protected:
    void SetUp() override { system.totalMemory = kSmallMachine; }
    void Boost() { RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder)); }
    std::vector<LogLine> LinesWithKey(const std::string& key) const {
        std::vector<LogLine> found;
        for (const LogLine& line : log.lines) {
            if (line.text.rfind(key + " ", 0) == 0) found.push_back(line);
        }
        return found;
    }

    TestFolder folder;
    FakeSystemControl system;
    RecordingLogSink log;
    BoostLists lists;
};

TEST_F(BoostWithFake, StopsOnlyMatchedRunningServicesThatAcceptAndRecordsTheirNames) {
    folder.Write("services.lst", "Svc*,*,*\r\nCfg*,*,C:*\r\n");
    folder.Write("services_user.lst", "Display*,Shown Name,*\r\n");
    folder.Write("services_exclusion.lst", "SvcExcluded,*,*\r\n");
    system.services = {
        {{"SvcPlain", "Plain", "C:\\plain.exe"}},
        {{"SvcStubborn", "Stubborn", "C:\\stubborn.exe"}, true, true},  // refuses the stop request
        {{"SvcIdle", "Idle", "C:\\idle.exe"}, false},                   // already stopped
        {{"SvcExcluded", "Excluded", "C:\\excluded.exe"}},
        {{"CfgUnreadable", "No configuration", ""}},  // its configuration could not be read
        {{"CfgReadable", "Configured", "C:\\configured.exe -k"}},
        {{"DisplayOther", "Other Name", "C:\\other.exe"}},  // name matches, display name does not
        {{"DisplayShown", "Shown Name", "C:\\shown.exe"}},
        // The stop reaches these, but the request reports an error: the record stays where the
        // service is stopping or stopped, unless it was no longer running (it stopped by itself).
        {{"SvcLateStopping", "Late, stopping", "C:\\late.exe"}, true, false, false, 5000},
        {{"SvcLateStopped", "Late, stopped", "C:\\late.exe"}},
        {{"SvcStoppedByItself", "Stopped by itself", "C:\\itself.exe"}},
    };
    system.FindService("SvcLateStopping")->stopReportsError = ERROR_SERVICE_REQUEST_TIMEOUT;
    system.FindService("SvcLateStopped")->stopReportsError = ERROR_SERVICE_REQUEST_TIMEOUT;
    system.FindService("SvcStoppedByItself")->stopReportsError = ERROR_SERVICE_NOT_ACTIVE;
    Boost();

    EXPECT_EQ("SvcPlain\r\nCfgReadable\r\nDisplayShown\r\nSvcLateStopping\r\nSvcLateStopped\r\n",
              folder.Read(kServicesStoppedFile));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG8 SvcPlain service"), Stamped("LNG8 CfgReadable service"),
                                    Stamped("LNG8 DisplayShown service"), Stamped("LNG8 SvcLateStopping service"),
                                    Stamped("LNG8 SvcLateStopped service")}),
              LinesWithKey("LNG8"));
    EXPECT_TRUE(system.FindService("SvcStubborn")->running);
    EXPECT_TRUE(system.FindService("SvcExcluded")->running);
    EXPECT_TRUE(system.FindService("CfgUnreadable")->running) << "C:* needs at least two characters";
    EXPECT_TRUE(system.FindService("DisplayOther")->running);
}

TEST_F(BoostWithFake, AStarPathPatternMatchesAServiceWhoseConfigurationCannotBeRead) {
    folder.Write("services.lst", "CfgUnreadable,*,*\r\n");
    system.services = {{{"CfgUnreadable", "No configuration", ""}}};
    Boost();
    EXPECT_EQ("CfgUnreadable\r\n", folder.Read(kServicesStoppedFile));
}

TEST_F(BoostWithFake, EndsMatchedProgramsButSparesItselfCriticalAndUnopenableProcesses) {
    folder.Write("process.lst", "*,C:\\games\\*,*,*\r\n*,*,SOME PRODUCT,*\r\nnomodule.exe,*,*,*\r\n");
    folder.Write("process_exclusion.lst", "keep.exe,*,*,*\r\n");
    system.processes = {Program(system.ownProcessId, "tarvelo.exe", "C:\\games\\tarvelo.exe"),
                        Program(11, "csrss.exe", "C:\\games\\csrss.exe"),
                        Program(12, "locked.exe", "C:\\games\\locked.exe"),
                        Program(13, "chat.exe", "C:\\games\\chat.exe"),
                        Program(14, "chat.exe", "C:\\games\\chat.exe"),
                        Program(15, "tool.exe", "C:\\other\\tool.exe"),
                        Program(16, "keep.exe", "C:\\games\\keep.exe"),
                        Program(17, "nomodule.exe", ""),
                        Program(18, "unlisted.exe", "C:\\other\\unlisted.exe")};
    system.processes[1].critical = true;
    system.processes[2].canOpen = false;
    system.processes[5].productName = "Some Product";
    Boost();

    // The records of changes that failed (critical, unopenable) were taken back.
    EXPECT_EQ("C:\\games\\chat.exe\r\nC:\\games\\chat.exe\r\nC:\\other\\tool.exe\r\n",
              folder.Read(kProcessStoppedFile));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG16 chat.exe"), Stamped("LNG16 chat.exe"), Stamped("LNG16 tool.exe")}),
              LinesWithKey("LNG16"));
    // Without a path, a program could never be launched again: it is not ended.
    for (DWORD spared : {system.ownProcessId, DWORD{11}, DWORD{12}, DWORD{16}, DWORD{17}, DWORD{18}}) {
        EXPECT_NE(nullptr, system.FindProcess(spared)) << "process " << spared;
    }
}

// Between the snapshot and the end a process may exit and its id go to another program: that one
// is not ended, nothing is recorded for it, and one line names the program matched.
TEST_F(BoostWithFake, NeverEndsAProgramThatTookTheIdOfTheOneMatched) {
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    system.processes = {Program(61, "chat.exe", "C:\\games\\chat.exe"), Program(62, "chat.exe", "C:\\games\\chat.exe")};
    system.processes[0].idTakenBy = "C:\\Windows\\explorer.exe";
    Boost();
    EXPECT_TRUE(system.processes[0].running) << "the program now holding id 61";
    EXPECT_FALSE(system.processes[1].running);
    EXPECT_EQ("C:\\games\\chat.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG16 chat.exe")}), LinesWithKey("LNG16"));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG56 chat.exe")}), LinesWithKey("LNG56")) << "the one left alone";
}

// The record of each change is on disk before the change is made; a change that fails leaves no
// record behind.
TEST_F(BoostWithFake, EveryChangeIsRecordedOnDiskBeforeItIsMade) {
    folder.Write("services.lst", "Svc*,*,*\r\n");
    folder.Write("process.lst", "end*.exe,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "raise.exe,*,*,*\r\n");
    system.services = {{{"SvcOne", "One", ""}}, {{"SvcStubborn", "Stubborn", ""}, true, true}, {{"SvcTwo", "Two", ""}}};
    system.processes = {Program(71, "end1.exe", "C:\\end1.exe"), Program(72, "end2.exe", "C:\\end2.exe"),
                        Program(73, "raise.exe", "C:\\raise.exe", IDLE_PRIORITY_CLASS)};
    std::vector<std::string> seen;
    system.beforeChange = [&](const std::string& subject) {
        const char* file = subject.starts_with("Svc")       ? kServicesStoppedFile
                           : subject.starts_with("C:\\end") ? kProcessStoppedFile
                                                            : kRaisedPriorityFile;
        seen.push_back(subject + " after: " + folder.Read(file));
    };
    Boost();

    EXPECT_EQ((std::vector<std::string>{
                  "SvcOne after: SvcOne\r\n",
                  "SvcStubborn after: SvcOne\r\nSvcStubborn\r\n",
                  "SvcTwo after: SvcOne\r\nSvcTwo\r\n",  // the refused one was taken back
                  "C:\\end1.exe after: C:\\end1.exe\r\n",
                  "C:\\end2.exe after: C:\\end1.exe\r\nC:\\end2.exe\r\n",
                  "C:\\raise.exe after: C:\\raise.exe|*|*|*|64\r\n",
              }),
              seen);
    EXPECT_EQ("SvcOne\r\nSvcTwo\r\n", folder.Read(kServicesStoppedFile));
}

// A phase whose record cannot be written makes no change at all, and says so once.
TEST_F(BoostWithFake, APhaseWhoseRecordCannotBeWrittenStopsAndSaysSo) {
    folder.Write("services.lst", "*,*,*\r\n");
    system.services = {{{"SvcOne", "One", ""}}, {{"SvcTwo", "Two", ""}}};
    BoostLists lists;
    LoadBoostLists(lists, folder.Path());
    folder.Write(kServicesStoppedFile, "");
    // Open for reading only: every write fails, as on a full disk or a removed stick.
    StateFile unwritable(unique_hfile(::CreateFileA(folder.File(kServicesStoppedFile).c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr)),
                         kServicesStoppedFile);
    SubjectReader reader(system);
    StopListedServices(system, log, lists, reader, unwritable);
    EXPECT_TRUE(system.services[0].running);
    EXPECT_TRUE(system.services[1].running);
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG41 services_stopped.lst")}), log.lines);
}

// Realtime is the one class above high: such a process is neither "raised" (which would lower it)
// nor recorded, so no restore is ever asked to set realtime.
TEST_F(BoostWithFake, RaisesOnlyProcessesWhoseFormerClassIsKnownAndBelowRealtimeAndRecordsIt) {
    folder.Write("process_highPriority.lst", "*,C:\\games\\*,*,*\r\n");
    folder.Write("process_exclusion.lst", "*,*,*,*\r\n");  // plays no part in raising
    system.processes = {Program(21, "realtime.exe", "C:\\games\\realtime.exe", REALTIME_PRIORITY_CLASS),
                        Program(22, "normal.exe", "C:\\games\\normal.exe", NORMAL_PRIORITY_CLASS),
                        Program(23, "high.exe", "C:\\games\\high.exe", HIGH_PRIORITY_CLASS),
                        Program(24, "locked.exe", "C:\\games\\locked.exe", IDLE_PRIORITY_CLASS),
                        Program(25, "unreadable.exe", "C:\\games\\unreadable.exe", IDLE_PRIORITY_CLASS),
                        Program(26, "other.exe", "C:\\other\\other.exe", IDLE_PRIORITY_CLASS)};
    system.processes[3].canOpen = false;
    system.processes[4].classReadable = false;
    Boost();

    EXPECT_EQ("C:\\games\\normal.exe|*|*|*|32\r\nC:\\games\\high.exe|*|*|*|128\r\n", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG37 normal.exe"), Stamped("LNG37 high.exe")}), LinesWithKey("LNG37"));
    const DWORD expected[] = {REALTIME_PRIORITY_CLASS, HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                              IDLE_PRIORITY_CLASS,     IDLE_PRIORITY_CLASS, IDLE_PRIORITY_CLASS};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i], system.processes[i].priorityClass) << system.processes[i].info.fileName;
    }
}

// A boost that a game's start set off treats the programs of the game lists as games: it raises
// the game that set it off as if it were in the high-priority list, leaves every other game to
// its own boost, and ends no game; one the user started does neither.
TEST_F(BoostWithFake, ABoostAGameSetOffRaisesThatGameAndEndsNoGame) {
    folder.Write("games.lst", "*,C:\\Store\\*,*,*\r\n");
    folder.Write("games_user.lst", "mine.exe,*,*,*\r\n");
    folder.Write("games_exclusion.lst", "*,C:\\Store\\Launcher\\*,*,*\r\n");
    folder.Write("process.lst", "*,C:\\Store\\*,*,*\r\nmine.exe,*,*,*\r\n");  // a user who ends the store's programs
    folder.Write("process_highPriority.lst", "listed.exe,*,*,*\r\n");
    const struct {
        BoostCause cause;
        const char* raised;  // the raise lines, in snapshot order
        const char* ended;   // the file names of the ended programs, in snapshot order
    } cases[] = {
        {BoostCause::GameStarted, "LNG37 racer.exe|LNG37 listed.exe|", "launcher.exe|"},
        {BoostCause::User, "LNG37 listed.exe|", "racer.exe|launcher.exe|mine.exe|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause == BoostCause::User ? "user" : "game");
        system.processes = {Program(41, "racer.exe", "C:\\Store\\Racer\\racer.exe"),
                            Program(42, "launcher.exe", "C:\\Store\\Launcher\\launcher.exe"),
                            Program(43, "mine.exe", "D:\\Games\\mine.exe"),
                            Program(44, "listed.exe", "D:\\Tools\\listed.exe"),
                            Program(45, "other.exe", "D:\\Tools\\other.exe")};
        log.lines.clear();
        RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder), c.cause, SubjectReads::WhenNeeded,
                       nullptr, nullptr, nullptr, true, std::nullopt, 41);  // racer.exe started

        std::string raised;
        for (const LogLine& line : LinesWithKey("LNG37")) raised += line.text + "|";
        EXPECT_EQ(c.raised, raised);
        std::string ended;
        for (const FakeProcess& process : system.processes) {
            if (!process.running) ended += process.info.fileName + "|";
        }
        EXPECT_EQ(c.ended, ended);
        EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.processes[4].priorityClass);
    }
}

// A boost through a profile: whose records they are, whether the game that set it off (game.exe) is
// raised, and the memory share. A manual boost stays the user's whatever profile it goes through; the
// summary names the profile either way.
TEST_F(BoostWithFake, ABoostThroughAProfileTakesItsOwnerRaisingAndMemoryShare) {
    folder.Write("services.lst", "SvcA,*,*\r\n");
    folder.Write("process.lst", "*,C:\\Games\\*,*,*\r\n");  // a user who ends what lies in C:\Games
    folder.Write("process_highPriority.lst", "listed.exe,*,*,*\r\ngame.exe,*,*,*\r\n");
    for (const char* name : {"profiles", "profiles\\Quiet", "profiles\\Raising"}) {
        ASSERT_TRUE(::CreateDirectoryA(folder.File(name).c_str(), nullptr)) << name;
    }
    // Named only by the profiles, not by games.lst.
    folder.Write("profiles\\Quiet\\games.lst", "game.exe,*,*,*\r\n");
    folder.Write("profiles\\Quiet\\profile.ini", "[Profile]\r\nRaiseGame=0\r\nFreeMemoryPercent=50\r\n");
    folder.Write("profiles\\Raising\\games.lst", "game.exe,*,*,*\r\n");
    folder.Write("profiles\\Raising\\profile.ini", "[Profile]\r\nFreeMemoryPercent=95\r\n");
    const std::vector<Profile> profiles = LoadProfiles(folder.Path());
    ASSERT_EQ(2u, profiles.size());
    const Profile* quiet = &profiles[0];
    const Profile* raising = &profiles[1];
    const RecordOwner manual{OwnerKind::Manual};
    const struct {
        BoostCause cause;
        const Profile* profile;
        RecordOwner owner;
        std::vector<RecordOwner> summaryOwners;
        const char* raised;  // the raise lines
        const char* ended;   // the file names of the ended programs
        const char* taken;   // the memory line: the share of the 20 MiB machine taken
    } cases[] = {
        {BoostCause::User,
         nullptr,
         manual,
         {manual},
         "LNG37 listed.exe|",
         "game.exe|tool.exe|",
         "LNG27 4.00MB 20.00MB"},
        {BoostCause::User,
         quiet,
         manual,
         {manual, {OwnerKind::Profile, "Quiet"}},
         "LNG37 listed.exe|",
         "game.exe|tool.exe|",
         "LNG27 10.00MB 20.00MB"},
        // RaiseGame=0: the game is not raised though the high-priority list names it.
        {BoostCause::GameStarted,
         quiet,
         {OwnerKind::Profile, "Quiet"},
         {{OwnerKind::Profile, "Quiet"}},
         "LNG37 listed.exe|",
         "tool.exe|",
         "LNG27 10.00MB 20.00MB"},
        // 95 percent is held to the most Settings.ini may ask for.
        {BoostCause::GameStarted,
         raising,
         {OwnerKind::Profile, "Raising"},
         {{OwnerKind::Profile, "Raising"}},
         "LNG37 game.exe|LNG37 listed.exe|",
         "tool.exe|",
         "LNG27 18.00MB 20.00MB"},
        // No profile: a game any profile names is still a game, and the lists beside the program own it.
        {BoostCause::GameStarted,
         nullptr,
         {OwnerKind::Profile, ""},
         {{OwnerKind::Profile, ""}},
         "LNG37 game.exe|LNG37 listed.exe|",
         "tool.exe|",
         "LNG27 4.00MB 20.00MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cause == BoostCause::User ? "user, " : "game, ") +
                     (c.profile ? c.profile->name : "no profile"));
        system.services = {{{"SvcA", "A", ""}}};
        system.processes = {Program(51, "game.exe", "C:\\Games\\game.exe"),
                            Program(52, "tool.exe", "C:\\Games\\tool.exe"),
                            Program(53, "listed.exe", "D:\\Tools\\listed.exe")};
        log.lines.clear();
        const BoostSummary summary =
            RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder, "20"), c.cause,
                           SubjectReads::WhenNeeded, nullptr, nullptr, c.profile, true, std::nullopt, 51);

        EXPECT_EQ(c.summaryOwners, summary.owners);
        const std::vector<std::string> details = ReadDetailLines(folder.Path(), kServicesStoppedFile);
        ASSERT_EQ(1u, details.size());
        RecordDetails written;
        ASSERT_TRUE(ParseDetailsLine(details[0], written));
        EXPECT_EQ(c.owner, written.owner);
        std::string raised;
        for (const LogLine& line : LinesWithKey("LNG37")) raised += line.text + "|";
        EXPECT_EQ(c.raised, raised);
        std::string ended;
        for (const FakeProcess& process : system.processes) {
            if (!process.running) ended += process.info.fileName + "|";
        }
        EXPECT_EQ(c.ended, ended);
        EXPECT_EQ((std::vector<LogLine>{Stamped(c.taken)}), LinesWithKey("LNG27"));
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            ::DeleteFileA(folder.File(file).c_str());
            ::DeleteFileA(folder.File(DetailsFileName(file)).c_str());
        }
    }
}

// Which profile a game gets is said in one line, with why: the profile's games.lst, and when other
// profiles name the game too, that the first by name won.
TEST_F(BoostWithFake, TheLogSaysWhichProfileAGameGetsAndWhy) {
    folder.Write("games.lst", "plain.exe,*,*,*\r\n");
    for (const char* name : {"profiles", "profiles\\Zed", "profiles\\alpha", "profiles\\Mid"}) {
        ASSERT_TRUE(::CreateDirectoryA(folder.File(name).c_str(), nullptr)) << name;
    }
    folder.Write("profiles\\Zed\\games.lst", "shared.exe,*,*,*\r\n");
    folder.Write("profiles\\alpha\\games.lst", "shared.exe,*,*,*\r\nown.exe,*,*,*\r\n");
    folder.Write("profiles\\Mid\\games.lst", "SHARED.exe,*,*,*\r\n");
    GameLists games;
    LoadGameLists(games, folder.Path());
    const std::vector<Profile> profiles = LoadProfiles(folder.Path());
    const struct {
        const char* fileName;
        std::vector<LogLine> lines;
    } cases[] = {
        {"own.exe", {Stamped("LNG202 own.exe alpha profiles\\alpha\\games.lst")}},
        {"shared.exe", {Stamped("LNG203 shared.exe alpha profiles\\alpha\\games.lst Mid, Zed")}},
        {"plain.exe", {}},  // the lists beside the program: nothing to explain
    };
    for (const auto& c : cases) {
        log.lines.clear();
        const ProcessInfo process{61, c.fileName, std::string("C:\\Games\\") + c.fileName};
        const GameProfileChoice choice = ChooseGame(system, games, profiles, process);
        EXPECT_TRUE(choice.isGame) << c.fileName;
        LogGameProfileChoice(log, c.fileName, choice);
        EXPECT_EQ(c.lines, log.lines) << c.fileName;
    }
}

TEST_F(BoostWithFake, WithoutASnapshotTheProgramPhasesLeaveEmptyStateFiles) {
    folder.Write("process.lst", "*,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "*,*,*,*\r\n");
    system.processes = {Program(31, "chat.exe", "C:\\chat.exe")};
    system.snapshotFails = true;
    Boost();
    EXPECT_EQ("", folder.Read(kProcessStoppedFile));
    EXPECT_EQ("", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.processes[0].priorityClass);
    EXPECT_TRUE(system.processes[0].running);
}

// The whole sequence: every header and gap, in order, with the phases in between.
const std::vector<LogLine> kEmptyBoostLog = {Gap(),
                                             Stamped("LNG4"),
                                             Stamped("LNG5"),
                                             Gap(),
                                             Stamped("LNG14"),
                                             Stamped("LNG15"),
                                             Gap(),
                                             Stamped("LNG25"),
                                             Stamped("LNG27 2.00MB 20.00MB"),
                                             Stamped("LNG26 100%"),
                                             Gap(),
                                             Stamped("LNG14"),
                                             Stamped("LNG36"),
                                             Gap(),
                                             Stamped("LNG141 0 0 0 LNG146 LNG146 LNG143 LNG145")};

TEST_F(BoostWithFake, WithNoListFilesLogsEveryHeaderAndLeavesThreeEmptyStateFiles) {
    system.services = {{{"Svc", "Service", "C:\\svc.exe"}}};
    system.processes = {Program(41, "chat.exe", "C:\\chat.exe")};
    Boost();
    EXPECT_EQ(kEmptyBoostLog, log.lines);
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        EXPECT_EQ("", folder.Read(file)) << file;
    }
    EXPECT_EQ(2u, system.blocksTaken);
}

TEST_F(BoostWithFake, WhereNoStateFileCanBeCreatedOnlyTheMemoryPhaseActsAndEachPhaseSaysWhy) {
    folder.Write("services.lst", "*,*,*\r\n");
    folder.Write("process.lst", "*,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "*,*,*,*\r\n");
    // A folder of the state file's name: the file cannot be created, as in a read-only folder.
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        ASSERT_TRUE(::CreateDirectoryA(folder.File(file).c_str(), nullptr));
    }
    system.services = {{{"Svc", "Service", "C:\\svc.exe"}}};
    system.processes = {Program(51, "chat.exe", "C:\\chat.exe")};
    Boost();

    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG41 services_stopped.lst"), Stamped("LNG5"),
                                    Gap(), Stamped("LNG14"), Stamped("LNG41 process_stopped.lst"), Stamped("LNG15"),
                                    Gap(), Stamped("LNG25"), Stamped("LNG27 2.00MB 20.00MB"), Stamped("LNG26 100%"),
                                    Gap(), Stamped("LNG14"), Stamped("LNG41 process_changedtohighpriority.lst"),
                                    Stamped("LNG36"), Gap(), Stamped("LNG141 0 0 0 LNG146 LNG146 LNG143 LNG145")}),
              log.lines);
    EXPECT_TRUE(system.services[0].running);
    EXPECT_TRUE(system.processes[0].running);
    EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.processes[0].priorityClass);
    EXPECT_EQ(2u, system.blocksTaken);
}

// What matching reads: a service's command line only when its entry's earlier fields matched and
// the path pattern is not a bare '*', an executable's version strings likewise, and each of them
// once per boost, whichever list and phase ask and however many processes run the executable. A
// process's path is read only when a pattern or a record needs it, at most once in each phase.
TEST(BoostReads, OnlyWhatAPatternNeedsAndEachOnce) {
    using VersionReads = std::map<std::pair<std::string, std::string>, int>;
    const std::string game = "C:\\g\\game.exe", tool = "C:\\t\\tool.exe", chat = "C:\\c\\chat.exe";
    const struct {
        const char* name;
        const char *services, *servicesExclusion, *processes, *processExclusion, *highPriority;
        std::map<std::string, int> binaryPathReads;
        VersionReads versionReads;
        std::map<DWORD, int> imagePathReads;
        std::string stopped, ended, raised;
    } cases[] = {
        {"names alone",
         "Svc*,*,*",
         "SvcOther,*,*",
         "game.exe,*,*,*",
         "chat.exe,*,*,*",
         "tool.exe,*,*,*",
         {},
         {},
         {{61, 1}, {62, 1}, {63, 1}},
         "SvcGame\r\n",
         game + "\r\n" + game + "\r\n",
         tool + "|*|*|*|32\r\n"},
        {"command lines of the services whose names matched, once for both lists",
         "Svc*,*,C:\\*",
         "*,*,*-k",
         "",
         "",
         "",
         {{"SvcGame", 1}, {"SvcOther", 1}},
         {},
         {},
         "SvcOther\r\n",
         "",
         ""},
        {"version strings once per executable over both phases",
         "",
         "",
         "*,*,Game,*",
         "*,*,*,Nobody",
         "*,*,Tool,Maker",
         {},
         {{{"ProductName", game}, 1},
          {{"ProductName", tool}, 1},
          {{"ProductName", chat}, 1},
          {{"CompanyName", game}, 1},
          {{"CompanyName", tool}, 1}},
         {{61, 1}, {62, 1}, {63, 2}, {64, 2}},  // the raising phase reads the survivors' paths afresh
         "",
         game + "\r\n" + game + "\r\n",
         tool + "|*|*|*|32\r\n"},
        {"nothing past a field that failed",
         "",
         "",
         "game.exe,C:\\elsewhere\\*,Game,*",
         "",
         "chat.exe,*,*,Maker",
         {},
         {{{"CompanyName", chat}, 1}},
         {{61, 1}, {62, 1}, {64, 1}},
         "",
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        folder.Write("services.lst", std::string(c.services) + "\r\n");
        folder.Write("services_exclusion.lst", std::string(c.servicesExclusion) + "\r\n");
        folder.Write("process.lst", std::string(c.processes) + "\r\n");
        folder.Write("process_exclusion.lst", std::string(c.processExclusion) + "\r\n");
        folder.Write("process_highPriority.lst", std::string(c.highPriority) + "\r\n");
        FakeSystemControl system;
        system.services = {{{"SvcGame", "Game service", "C:\\game\\svc.exe -k"}},
                           {{"SvcOther", "Other", "C:\\other.exe"}},
                           {{"Wsvc", "W", "C:\\w.exe"}}};
        system.processes = {Program(61, "game.exe", game), Program(62, "game.exe", game), Program(63, "tool.exe", tool),
                            Program(64, "chat.exe", chat)};
        const char* const products[][2] = {
            {"Game", "Maker"}, {"Game", "Maker"}, {"Tool", "Maker"}, {"Chat", "Chatters"}};
        for (std::size_t i = 0; i < system.processes.size(); ++i) {
            system.processes[i].productName = products[i][0];
            system.processes[i].companyName = products[i][1];
        }
        RecordingLogSink log;
        BoostLists lists;
        RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));

        EXPECT_EQ(c.binaryPathReads, system.binaryPathReads);
        EXPECT_EQ(c.versionReads, system.versionReads);
        EXPECT_EQ(c.imagePathReads, system.imagePathReads);
        EXPECT_EQ(c.stopped, folder.Read(kServicesStoppedFile));
        EXPECT_EQ(c.ended, folder.Read(kProcessStoppedFile));
        EXPECT_EQ(c.raised, folder.Read(kRaisedPriorityFile));
    }
}

}  // namespace

TEST(DesktopSession, OnlyTheDesktopSessionsOwnProcessesCount) {
    const struct {
        std::optional<DWORD> process;
        DWORD desktop;
        bool counts;
    } cases[] = {
        {1, 1, true},              // the desktop user's own program
        {2, 1, false},             // another signed-in user's (Fast User Switching, Remote Desktop)
        {0, 1, true},              // session 0: services and updaters running as SYSTEM
        {std::nullopt, 1, false},  // not known to be the user's
        {3, 3, true},              // a desktop in a Remote Desktop session
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.counts, IsDesktopSessionProcess(c.process, c.desktop))
            << (c.process ? std::to_string(*c.process) : "unreadable") << " on " << c.desktop;
    }
}

// Every signed-in user has a session of their own: the boost ends the matching programs of the
// desktop user's session and of the services' session only, and its preview, deciding the same way,
// lists only those.
TEST_F(BoostWithFake, EndsOnlyProgramsOfTheDesktopUsersAndTheServicesSessionAsItsPreviewSays) {
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    system.processes = {Program(81, "chat.exe", "C:\\games\\chat.exe"), Program(82, "chat.exe", "C:\\games\\chat.exe"),
                        Program(83, "chat.exe", "C:\\games\\chat.exe"), Program(84, "chat.exe", "C:\\games\\chat.exe")};
    system.processes[1].sessionId = kDesktopSession + 1;  // another user's
    system.processes[2].sessionId = 0;                    // run by a service
    system.processes[3].sessionId = std::nullopt;

    BoostLists planLists;
    const BoostPlan plan = PlanBoost(system, planLists, folder.Path());
    ASSERT_EQ(2u, plan.changes.size()) << "the desktop user's own and the service's";
    for (const PlannedChange& change : plan.changes) EXPECT_EQ("C:\\games\\chat.exe", change.record);

    Boost();
    for (std::size_t ended : {0, 2}) EXPECT_FALSE(system.processes[ended].running) << "process " << ended;
    for (std::size_t other : {1, 3}) EXPECT_TRUE(system.processes[other].running) << "process " << other;
    EXPECT_EQ("C:\\games\\chat.exe\r\nC:\\games\\chat.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ(2u, LinesWithKey("LNG16").size());
    EXPECT_TRUE(LinesWithKey("LNG56").empty()) << "another user's programs are not this boost's business";
}

// A raise Windows refuses (a protected process, one an anti-cheat driver guards) says so; one whose
// program has ended says that instead.
TEST_F(BoostWithFake, ARefusedRaiseIsToldApartFromAnEndedProgram) {
    folder.Write("process_highPriority.lst", "*,C:\\games\\*,*,*\r\n");
    system.processes = {Program(91, "guarded.exe", "C:\\games\\guarded.exe"),
                        Program(92, "ended.exe", "C:\\games\\ended.exe"),
                        Program(93, "game.exe", "C:\\games\\game.exe")};
    system.processes[0].refusesPriority = true;
    system.processes[1].idTakenBy = "C:\\Windows\\explorer.exe";
    Boost();
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG80 guarded.exe")}), LinesWithKey("LNG80"));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG56 ended.exe")}), LinesWithKey("LNG56"));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG37 game.exe")}), LinesWithKey("LNG37"));
    EXPECT_EQ(DWORD{NORMAL_PRIORITY_CLASS}, system.processes[0].priorityClass);
}
