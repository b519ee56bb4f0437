// A whole boost and restore against real services and programs under Wine: the fixture service
// under test-only names and copies of the dummy program in a throw-away program folder, named by
// list files that name nothing else, so Wine's own services and processes are never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/paths.h"
#include "engine/boost_plan.h"
#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "lists/profiles.h"
#include "lists/state_files.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/support/long_folder.h"

namespace {

constexpr std::uint64_t kSmallMachine = 32ull * 1024 * 1024;  // 0.1 of it: 3 blocks
constexpr const char* kServicePrefix = "TarveloEngineSvc";

class BoostAndRestoreUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"end_me.exe", "raise_me.exe", "spared.exe"}) {
            ASSERT_TRUE(
                ::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), folder.File(program).c_str(), FALSE));
        }
    }
    void TearDown() override { EndProcessesIn(folder.Path()); }

    // The names among wanted, in the order the service control manager lists the services that run.
    std::vector<std::string> InListingOrder(std::vector<std::string> wanted) {
        std::vector<std::string> ordered;
        for (const ServiceInfo& service : system.EnumerateServices()) {
            if (std::count(wanted.begin(), wanted.end(), service.name)) ordered.push_back(service.name);
        }
        return ordered;
    }

    TestFolder folder;
    SmallMachine system{kSmallMachine};
    RecordingLogSink log;
};

TEST_F(BoostAndRestoreUnderWine, ReturnsEveryServiceAndProgramToItsFormerState) {
    const TestService first(std::string(kServicePrefix) + "First", true);
    const TestService second(std::string(kServicePrefix) + "Second", true);
    const TestService stubborn(std::string(kServicePrefix) + "Stubborn", true, kServiceRefuseStopArgument);
    const TestService idle(std::string(kServicePrefix) + "Idle", false);
    const TestService excluded(std::string(kServicePrefix) + "Excluded", true);
    ASSERT_TRUE(first.Created() && second.Created() && stubborn.Created() && idle.Created() && excluded.Created());
    ASSERT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(stubborn.Name()));

    const std::string endMe = folder.File("end_me.exe");
    const std::string raiseMe = folder.File("raise_me.exe");
    const std::string spared = folder.File("spared.exe");
    ASSERT_NE(0u, StartProgram(endMe));
    ASSERT_NE(0u, StartProgram(endMe));
    const DWORD raised = StartProgram(raiseMe, IDLE_PRIORITY_CLASS);
    ASSERT_NE(0u, raised);
    ASSERT_NE(0u, StartProgram(spared));
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 2 && ProcessesOf(spared).size() == 1; }));

    // The order the boost meets them in; once they are stopped the listing has them no more.
    const std::vector<std::string> stopped = InListingOrder({first.Name(), second.Name()});
    folder.Write("services.lst", std::string(kServicePrefix) + "*,*,*\r\n");
    folder.Write("services_exclusion.lst", excluded.Name() + ",*,*\r\n");
    // Matched by product and company, which come from the dummy's version resource; the second
    // entry names this test's own process, which the boost must spare.
    folder.Write("process.lst", "*,\"" + folder.Path() + "\\*\"," + kDummyProductName + "," + kDummyCompanyName +
                                    "\r\ntest_engine_wine.exe,*,*,*\r\n");
    folder.Write("process_exclusion.lst", "raise_me.exe,*,*,*\r\nSPARED.EXE,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "raise_me.exe,*,*,*\r\n");

    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));

    // The available-memory line carries this machine's own figures: its place and shape are
    // checked, then it is set aside.
    const auto available = std::find_if(log.lines.begin(), log.lines.end(),
                                        [](const LogLine& line) { return line.text.rfind("LNG53 ", 0) == 0; });
    ASSERT_NE(log.lines.end(), available);
    EXPECT_TRUE(std::regex_match(available->text, std::regex(R"(LNG53 \d+\.\d\d[KMG]B \d+\.\d\d[KMG]B)")))
        << available->text;
    EXPECT_EQ(Stamped("LNG26 100%"), *(available - 1));
    log.lines.erase(available);

    ASSERT_EQ(2u, stopped.size());
    EXPECT_EQ(stopped[0] + "\r\n" + stopped[1] + "\r\n", folder.Read(kServicesStoppedFile));
    EXPECT_EQ(endMe + "\r\n" + endMe + "\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ(raiseMe + "|*|*|*|64\r\n", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ(
        (std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG8 " + stopped[0] + " service"),
                              Stamped("LNG8 " + stopped[1] + " service"), Stamped("LNG5"), Gap(), Stamped("LNG14"),
                              Stamped("LNG16 end_me.exe"), Stamped("LNG16 end_me.exe"), Stamped("LNG15"), Gap(),
                              Stamped("LNG25"), Stamped("LNG27 3.20MB 32.00MB"), Stamped("LNG26 100%"), Gap(),
                              Stamped("LNG14"), Stamped("LNG37 raise_me.exe"), Stamped("LNG36"), Gap()}),
        std::vector<LogLine>(log.lines.begin(), log.lines.end() - 1));
    // The summary row: two services stopped, two programs ended, one raised, then the memory
    // figures this machine gave.
    EXPECT_EQ(0u, log.lines.back().text.rfind("LNG141 2 2 1 ", 0)) << log.lines.back().text;
    EXPECT_TRUE(WaitUntil([&] {
        return ServiceState(first.Name()) == SERVICE_STOPPED && ServiceState(second.Name()) == SERVICE_STOPPED;
    }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).empty(); }));
    EXPECT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(stubborn.Name())) << "it refused the stop request";
    EXPECT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(excluded.Name()));
    EXPECT_EQ(DWORD{SERVICE_STOPPED}, ServiceState(idle.Name()));
    EXPECT_EQ(1u, ProcessesOf(spared).size());
    EXPECT_EQ(DWORD{HIGH_PRIORITY_CLASS}, PriorityClassOf(raised));

    log.lines.clear();
    RunRestorePhases(system, log, folder.Path());

    EXPECT_EQ(
        (std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 " + stopped[1] + " service"),
                              Stamped("LNG11 " + stopped[0] + " service"), Stamped("LNG12"), Gap(), Stamped("LNG14"),
                              Stamped("LNG18 end_me.exe"), Stamped("LNG18 end_me.exe"), Stamped("LNG17"), Gap(),
                              Stamped("LNG14"), Stamped("LNG39 raise_me.exe"), Stamped("LNG38")}),
        log.lines);
    EXPECT_TRUE(WaitUntil([&] {
        return ServiceState(first.Name()) == SERVICE_RUNNING && ServiceState(second.Name()) == SERVICE_RUNNING;
    }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 2; }));
    // Started by the desktop's shell (Explorer), not as a child of this elevated process.
    for (DWORD id : ProcessesOf(endMe)) EXPECT_EQ("explorer.exe", LowerCase(FileNameOfProcess(ParentOf(id))));
    EXPECT_EQ(DWORD{IDLE_PRIORITY_CLASS}, PriorityClassOf(raised));
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        EXPECT_FALSE(folder.Exists(file)) << file;
    }
}

// A profile whose game's anti-cheat needs a service the default lists stop: the boost through it
// stops and ends the profile's additions, spares what the profile excludes, and the restore puts
// back what it changed. Without the profile the same folder boosts as before.
TEST_F(BoostAndRestoreUnderWine, ABoostThroughAProfileStopsItsAdditionsAndSparesWhatItExcludes) {
    const TestService antiCheat(std::string(kServicePrefix) + "AntiCheat", true);
    const TestService added(std::string(kServicePrefix) + "Added", true);
    ASSERT_TRUE(antiCheat.Created() && added.Created());
    const std::string endMe = folder.File("end_me.exe");
    const std::string raiseMe = folder.File("raise_me.exe");
    const std::string spared = folder.File("spared.exe");
    for (const std::string& program : {endMe, raiseMe, spared}) ASSERT_NE(0u, StartProgram(program));
    ASSERT_TRUE(WaitUntil([&] {
        return ProcessesOf(endMe).size() == 1 && ProcessesOf(raiseMe).size() == 1 && ProcessesOf(spared).size() == 1;
    }));
    folder.Write("services.lst", antiCheat.Name() + ",*,*\r\n");
    folder.Write("process.lst", "end_me.exe,*,*,*\r\nspared.exe,*,*,*\r\n");
    const std::string profileFolder = folder.File("profiles\\Anti Cheat");
    ASSERT_TRUE(::CreateDirectoryA(folder.File("profiles").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(profileFolder.c_str(), nullptr));
    folder.Write("profiles\\Anti Cheat\\services.lst", added.Name() + ",*,*\r\n");
    folder.Write("profiles\\Anti Cheat\\services_exclusion.lst", antiCheat.Name() + ",*,*\r\n");
    folder.Write("profiles\\Anti Cheat\\process.lst", "raise_me.exe,*,*,*\r\n");
    folder.Write("profiles\\Anti Cheat\\process_exclusion.lst", "SPARED.EXE,*,*,*\r\n");
    const std::optional<Profile> profile = FindProfile(folder.Path(), "anti cheat");
    ASSERT_TRUE(profile);

    // The previews: the default lists alone, then through the profile, each line with its file.
    BoostLists lists;
    const auto changes = [&](const BoostPlan& plan) {
        std::vector<std::string> lines;
        for (const PlannedChange& change : plan.changes) {
            if (change.name.rfind(kServicePrefix, 0) != 0 && FolderOfPath(change.record) != folder.Path() &&
                change.name != "spared.exe") {
                continue;  // Wine's own services and programs, which no list here names
            }
            lines.push_back((change.spared ? "spare " : "change ") + change.name + " " + change.listedBy.fileName +
                            (change.spared ? " " + change.sparedBy.fileName : ""));
        }
        return lines;
    };
    EXPECT_EQ((std::vector<std::string>{"change " + antiCheat.Name() + " services.lst", "change end_me.exe process.lst",
                                        "change spared.exe process.lst"}),
              changes(PlanBoost(system, lists, folder.Path())));
    EXPECT_EQ((std::vector<std::string>{
                  "spare " + antiCheat.Name() + " services.lst profiles\\Anti Cheat\\services_exclusion.lst",
                  "change " + added.Name() + " profiles\\Anti Cheat\\services.lst", "change end_me.exe process.lst",
                  "change raise_me.exe profiles\\Anti Cheat\\process.lst",
                  "spare spared.exe process.lst profiles\\Anti Cheat\\process_exclusion.lst"}),
              changes(PlanBoost(system, lists, folder.Path(), &*profile)));

    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder), BoostCause::User, SubjectReads::WhenNeeded,
                   nullptr, nullptr, &*profile);
    EXPECT_EQ(added.Name() + "\r\n", folder.Read(kServicesStoppedFile));
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(added.Name()) == SERVICE_STOPPED; }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).empty() && ProcessesOf(raiseMe).empty(); }));
    EXPECT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(antiCheat.Name()));
    EXPECT_EQ(1u, ProcessesOf(spared).size());

    RunRestorePhases(system, log, folder.Path());
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(added.Name()) == SERVICE_RUNNING; }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 1 && ProcessesOf(raiseMe).size() == 1; }));
    EXPECT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(antiCheat.Name()));
}

TEST_F(BoostAndRestoreUnderWine, AtStartUpTheRestoreWorksThroughStateFilesLeftByAnEarlierBoost) {
    const TestService left(std::string(kServicePrefix) + "Left", false);
    ASSERT_TRUE(left.Created());
    const std::string endMe = folder.File("end_me.exe");
    const std::string raiseMe = folder.File("raise_me.exe");
    const DWORD raised = StartProgram(raiseMe, HIGH_PRIORITY_CLASS);
    ASSERT_NE(0u, raised);
    folder.Write(kServicesStoppedFile, left.Name() + "\r\nTarveloEngineSvcNeverInstalled\r\n");
    folder.Write(kProcessStoppedFile, endMe + "\r\n");
    folder.Write(kRaisedPriorityFile, LowerCase(raiseMe) + "|*|*|*|16384\r\n");

    RunRestorePhases(system, log, folder.Path());

    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG42 TarveloEngineSvcNeverInstalled"),
                                    Stamped("LNG11 " + left.Name() + " service"), Stamped("LNG12"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG18 end_me.exe"), Stamped("LNG17"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG39 raise_me.exe"), Stamped("LNG38")}),
              log.lines);
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(left.Name()) == SERVICE_RUNNING; }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 1; }));
    EXPECT_EQ(DWORD{BELOW_NORMAL_PRIORITY_CLASS}, PriorityClassOf(raised));
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        EXPECT_FALSE(folder.Exists(file)) << file;
    }
}

// A service that takes a few seconds to stop (an indexer finishing its work) is still
// STOP_PENDING when a restore follows the boost at once: the restore waits for it, then starts it.
TEST_F(BoostAndRestoreUnderWine, ARestoreRightAfterTheBoostStartsAServiceThatWasStillStopping) {
    const TestService slow(std::string(kServicePrefix) + "Slow", true, kServiceSlowStopArgument);
    ASSERT_TRUE(slow.Created());
    folder.Write("services.lst", slow.Name() + ",*,*\r\n");
    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    ASSERT_EQ(slow.Name() + "\r\n", folder.Read(kServicesStoppedFile));
    ASSERT_EQ(DWORD{SERVICE_STOP_PENDING}, ServiceState(slow.Name()));

    log.lines.clear();
    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ(
        (std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 " + slow.Name() + " service"), Stamped("LNG12"),
                              Gap(), Stamped("LNG14"), Stamped("LNG17"), Gap(), Stamped("LNG14"), Stamped("LNG38")}),
        log.lines);
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(slow.Name()) == SERVICE_RUNNING; }));
    // The phases that changed nothing left empty files, which go too.
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        EXPECT_FALSE(folder.Exists(file)) << file;
    }
}

// A service whose stop takes longer than the restore may wait keeps its record: the restore ends
// with records kept, the service finishes stopping, and the next restore starts it.
TEST_F(BoostAndRestoreUnderWine, AServiceStoppingLongerThanTheWaitingBudgetIsStartedByTheNextRestore) {
    const TestService slow(std::string(kServicePrefix) + "Slower", true, kServiceSlowStopArgument);
    ASSERT_TRUE(slow.Created());
    folder.Write("services.lst", slow.Name() + ",*,*\r\n");
    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    ASSERT_EQ(DWORD{SERVICE_STOP_PENDING}, ServiceState(slow.Name()));

    constexpr std::uint64_t kShortBudgetMs = kSlowStopMs / 4;
    log.lines.clear();
    EXPECT_EQ(RestoreOutcome::RecordsKept, RunRestorePhases(system, log, folder.Path(), kShortBudgetMs));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG90 " + slow.Name()), Gap(), Stamped("LNG14"),
                                    Stamped("LNG17"), Gap(), Stamped("LNG14"), Stamped("LNG38")}),
              log.lines);
    EXPECT_EQ(slow.Name() + "\r\n", folder.Read(kServicesStoppedFile));

    ASSERT_TRUE(WaitUntil([&] { return ServiceState(slow.Name()) == SERVICE_STOPPED; }));
    log.lines.clear();
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path(), kShortBudgetMs));
    EXPECT_EQ(
        (std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 " + slow.Name() + " service"), Stamped("LNG12")}),
        log.lines);
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(slow.Name()) == SERVICE_RUNNING; }));
    EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
}

// A program folder whose path passes MAX_PATH bytes (Cyrillic names): the boost records the whole
// path of a program it ends there, and the restore starts it again from that path.
TEST_F(BoostAndRestoreUnderWine, ProgramsInAFolderWithAPathOverMaxPathBytesAreEndedAndStartedAgain) {
    const std::string longFolder = MakeLongFolder(folder.Path(), 300);
    ASSERT_FALSE(longFolder.empty());
    const std::string program = JoinPath(longFolder, "long_path_program.exe");
    ASSERT_GT(program.size(), std::size_t{MAX_PATH} + 40);
    ASSERT_TRUE(::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), program.c_str(), FALSE));
    ASSERT_NE(0u, StartProgram(program));
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(program).size() == 1; }));
    folder.Write("process.lst", "long_path_program.exe,*,*,*\r\n");

    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    EXPECT_EQ(program + "\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program).empty(); }));

    log.lines.clear();
    RunRestorePhases(system, log, folder.Path());
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program).size() == 1; }));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG12"), Gap(), Stamped("LNG14"),
                                    Stamped("LNG18 long_path_program.exe"), Stamped("LNG17"), Gap(), Stamped("LNG14"),
                                    Stamped("LNG38")}),
              log.lines);
}

// State files a scanner holds open without sharing while the restore runs keep every record: the
// restore says so for each and stays offered, the boost after it writes after the kept lines, and
// the restore after that brings the service and the programs back, each once, and the raised
// program its class from before the first boost.
TEST_F(BoostAndRestoreUnderWine, StateFilesHeldOpenDuringARestoreLoseNoRecord) {
    const TestService service(std::string(kServicePrefix) + "Held", true);
    ASSERT_TRUE(service.Created());
    const std::string endMe = folder.File("end_me.exe");
    ASSERT_NE(0u, StartProgram(endMe));
    const DWORD raised = StartProgram(folder.File("raise_me.exe"), IDLE_PRIORITY_CLASS);
    ASSERT_NE(0u, raised);
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 1; }));
    folder.Write("services.lst", std::string(kServicePrefix) + "*,*,*\r\n");
    folder.Write("process.lst", "end_me.exe,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "raise_me.exe,*,*,*\r\n");
    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    ASSERT_TRUE(WaitUntil([&] { return ServiceState(service.Name()) == SERVICE_STOPPED; }));
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).empty(); }));

    const char* files[] = {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile};
    std::vector<std::string> recorded;
    log.lines.clear();
    {
        std::vector<unique_hfile> held;
        for (const char* file : files) {
            recorded.push_back(folder.Read(file));
            held.emplace_back(::CreateFileA(folder.File(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held.back());
        }
        EXPECT_NE(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
    }
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG54 services_stopped.lst"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG54 process_stopped.lst"), Gap(), Stamped("LNG14"),
                                    Stamped("LNG54 process_changedtohighpriority.lst")}),
              log.lines);
    for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(recorded[i], folder.Read(files[i])) << files[i];
    EXPECT_EQ(DWORD{SERVICE_STOPPED}, ServiceState(service.Name()));

    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    log.lines.clear();
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
    EXPECT_EQ(1, std::count(log.lines.begin(), log.lines.end(), Stamped("LNG11 " + service.Name() + " service")));
    EXPECT_EQ(1, std::count(log.lines.begin(), log.lines.end(), Stamped("LNG18 end_me.exe")));
    EXPECT_TRUE(WaitUntil([&] { return ServiceState(service.Name()) == SERVICE_RUNNING; }));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 1; }));
    EXPECT_EQ(DWORD{IDLE_PRIORITY_CLASS}, PriorityClassOf(raised));
    for (const char* file : files) EXPECT_FALSE(folder.Exists(file)) << file;
}

// A program whose file has gone since the boost is reported, and no error box of the shell's
// holds the restore.
TEST_F(BoostAndRestoreUnderWine, AProgramWhoseFileIsGoneIsReportedNotRestored) {
    folder.Write(kProcessStoppedFile, folder.File("gone.exe") + "\r\n" + folder.File("end_me.exe") + "\r\n");
    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG18 end_me.exe"), Stamped("LNG43 gone.exe"),
                                    Stamped("LNG17")}),
              log.lines);
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(folder.File("end_me.exe")).size() == 1; }));
}

// Realtime is above high: a boost leaves such a program as it is and records nothing for it, and a
// planted line asking a restore for realtime is refused, reported and removed with its file.
TEST_F(BoostAndRestoreUnderWine, NeitherBoostNorRestoreSetsOrRecordsRealtime) {
    const std::string raiseMe = folder.File("raise_me.exe");
    const std::string endMe = folder.File("end_me.exe");
    const DWORD realtime = StartProgram(raiseMe, REALTIME_PRIORITY_CLASS);
    const DWORD normal = StartProgram(endMe);
    ASSERT_NE(0u, realtime);
    ASSERT_NE(0u, normal);
    ASSERT_EQ(DWORD{REALTIME_PRIORITY_CLASS}, PriorityClassOf(realtime)) << "Wine keeps the class";

    folder.Write("process_highPriority.lst", "raise_me.exe,*,*,*\r\n");
    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    EXPECT_EQ("", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ(DWORD{REALTIME_PRIORITY_CLASS}, PriorityClassOf(realtime));

    folder.Write(kRaisedPriorityFile, PriorityStateLine(endMe, REALTIME_PRIORITY_CLASS) + "\r\n");
    log.lines.clear();
    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ(DWORD{NORMAL_PRIORITY_CLASS}, PriorityClassOf(normal));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG12"), Gap(), Stamped("LNG14"), Stamped("LNG17"),
                                    Gap(), Stamped("LNG14"), Stamped("LNG45 end_me.exe 256"), Stamped("LNG38")}),
              log.lines);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

TEST_F(BoostAndRestoreUnderWine, WithoutStateFilesTheRestoreLogsNothing) {
    RunRestorePhases(system, log, folder.Path());
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
