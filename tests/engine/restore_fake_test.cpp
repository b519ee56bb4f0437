// The restore against the fake system: it works backwards through each state file, and meets the
// services, launches and priority lines that Wine cannot produce.
#include <gtest/gtest.h>

#include "engine/restore_run.h"

#include <algorithm>
#include <map>

#include "app/paths.h"
#include "engine/boost_run.h"
#include "lists/state_files.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

FakeProcess Program(DWORD id, std::string path, DWORD priorityClass) {
    FakeProcess process;
    process.info = {id, FileNameFromPath(path), std::move(path)};
    process.priorityClass = priorityClass;
    return process;
}

class RestoreWithFake : public ::testing::Test {
protected:
    void Restore() { RunRestorePhases(system, log, folder.Path()); }

    TestFolder folder;
    FakeSystemControl system;
    RecordingLogSink log;
};

TEST_F(RestoreWithFake, WithNoStateFilesLogsNothing) {
    system.services = {{{"Svc", "Service", ""}, false}};
    Restore();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(system.startRequests.empty());
}

TEST_F(RestoreWithFake, StartsStoppedServicesLastLineFirstAndReportsThoseItCannotBringBack) {
    const std::string longName(3000, 'L');
    folder.Write(kServicesStoppedFile,
                 "SvcA\r\n  SvcB \r\n\r\n \t\r\nSvcRunning\r\nSvcMissing\nSvcA\r\n" + longName + "\r\n");
    system.services = {{{"SvcA", "A", ""}, false}, {{"SvcB", "B", ""}, false}, {{"SvcRunning", "R", ""}, true}};
    Restore();

    // The 3,000 L's come back as two names (2,499 and 501); a line holding only a tab is a name too. A
    // running service needs nothing; the second SvcA finds it started already.
    EXPECT_EQ((std::vector<std::string>{"SvcA", "SvcB"}), system.startRequests);
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG42 " + std::string(501, 'L')),
                                    Stamped("LNG42 " + std::string(2499, 'L')), Stamped("LNG11 SvcA service"),
                                    Stamped("LNG42 SvcMissing"), Stamped("LNG42 \t"), Stamped("LNG11 SvcB service"),
                                    Stamped("LNG12")}),
              log.lines);
    EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
}

// Connecting to the service control manager costs more than a start request, so the whole phase
// shares one connection.
TEST_F(RestoreWithFake, ConnectsToTheServiceManagerOnceForAllItsServices) {
    folder.Write(kServicesStoppedFile, "SvcA\r\nSvcB\r\nSvcC\r\nSvcRunning\r\n");
    system.services = {{{"SvcA", "A", ""}, false},
                       {{"SvcB", "B", ""}, false},
                       {{"SvcC", "C", ""}, false},
                       {{"SvcRunning", "R", ""}, true}};
    Restore();
    EXPECT_EQ((std::vector<std::string>{"SvcC", "SvcB", "SvcA"}), system.startRequests);
    EXPECT_EQ(1, system.serviceConnections);
}

TEST_F(RestoreWithFake, AServiceThatRefusesToStartIsReportedNotRestored) {
    folder.Write(kServicesStoppedFile, "SvcDisabled\r\nSvcFine\r\n");
    system.services = {{{"SvcDisabled", "D", ""}, false}, {{"SvcFine", "F", ""}, false}};
    system.services[0].refusesStart = true;
    Restore();
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 SvcFine service"),
                                    Stamped("LNG42 SvcDisabled"), Stamped("LNG12")}),
              log.lines);
    EXPECT_FALSE(system.services[0].running);
    EXPECT_TRUE(system.services[1].running);
}

// A service still finishing its work after the boost's stop request is waited for, polled at a
// tenth of its wait hint (a quarter of a second at least), then started.
TEST_F(RestoreWithFake, WaitsForAServiceStillStoppingThenStartsIt) {
    folder.Write(kServicesStoppedFile, "SvcSlow\r\n");
    system.services = {{{"SvcSlow", "Slow", ""}}};
    system.services[0].stopTakesMs = 4000;
    system.services[0].waitHintMs = 1000;
    ASSERT_TRUE(system.StopActiveService("SvcSlow").Taken());
    Restore();
    EXPECT_TRUE(system.services[0].running);
    EXPECT_EQ(std::vector<DWORD>(16, 250), system.pauses);
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 SvcSlow service"), Stamped("LNG12")}),
              log.lines);
}

// All services of one restore share one budget of 30 seconds for waiting: a service that hangs in
// STOP_PENDING cannot hold the restore for ever.
TEST_F(RestoreWithFake, TheWaitForStoppingServicesHasOneBudgetForTheWholeRestore) {
    folder.Write(kServicesStoppedFile, "SvcHung\r\nSvcSlow\r\n");  // SvcSlow comes first
    system.services = {{{"SvcHung", "Hung", ""}, false}, {{"SvcSlow", "Slow", ""}, false}};
    system.services[0].stoppedAt = 3600000;
    system.services[0].waitHintMs = 30000;
    system.services[1].stoppedAt = 20000;
    system.services[1].waitHintMs = 30000;
    Restore();

    EXPECT_TRUE(system.services[1].running);
    EXPECT_FALSE(system.services[0].running);
    std::uint64_t waited = 0;
    for (DWORD pause : system.pauses) {
        EXPECT_LE(pause, 3000u) << "a tenth of the wait hint";
        waited += pause;
    }
    EXPECT_EQ(30000u, waited);
    EXPECT_EQ(
        (std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 SvcSlow service"), Stamped("LNG90 SvcHung")}),
        log.lines);
}

// A service still stopping when the budget is spent finishes stopping later and would stay stopped
// for good: it keeps its record, wherever it stands in the file, the restore ends with records
// kept, and the next restore starts it. The services around it are dealt with as usual.
TEST(RestoreWithFakeStopBudget, AServiceStillStoppingWhenTheBudgetIsSpentIsStartedByTheNextRestore) {
    struct Stopping {
        const char* name;
        std::uint64_t stopsAtMs;  // on the fake clock; 0: stopped already
    };
    const struct {
        const char* name;
        std::uint64_t budgetMs;
        std::vector<Stopping> services;  // in the file's order
        std::vector<std::string> startedFirst;
        std::string kept;  // the file after the first restore
    } cases[] = {
        {"one still stopping past the budget", kStopWaitBudgetMs, {{"SvcHung", 3600000}}, {}, "SvcHung\r\n"},
        {"two slow ones: the first spends the budget, the second is pushed past it",
         kStopWaitBudgetMs,
         {{"SvcB", 40000}, {"SvcA", 20000}},
         {"SvcA"},
         "SvcB\r\n"},
        {"kept between two that are started",
         kStopWaitBudgetMs,
         {{"SvcFirst", 0}, {"SvcHung", 3600000}, {"SvcLast", 0}},
         {"SvcLast", "SvcFirst"},
         "SvcHung\r\n"},
        {"a short budget", 1000, {{"SvcSlow", 2000}, {"SvcDone", 0}}, {"SvcDone"}, "SvcSlow\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        FakeSystemControl system;
        RecordingLogSink log;
        std::string file;
        for (const Stopping& service : c.services) {
            file += std::string(service.name) + "\r\n";
            system.services.push_back({{service.name, service.name, ""}, false});
            system.services.back().stoppedAt = service.stopsAtMs;
            system.services.back().waitHintMs = 1000;
        }
        folder.Write(kServicesStoppedFile, file);

        EXPECT_EQ(RestoreOutcome::RecordsKept, RunRestorePhases(system, log, folder.Path(), c.budgetMs));
        EXPECT_EQ(c.startedFirst, system.startRequests);
        EXPECT_EQ(c.kept, folder.Read(kServicesStoppedFile));
        EXPECT_LE(system.now, c.budgetMs) << "no longer than the budget";
        const std::string keptName = c.kept.substr(0, c.kept.find('\r'));
        EXPECT_EQ(1, std::count(log.lines.begin(), log.lines.end(), Stamped("LNG90 " + keptName)));
        EXPECT_EQ(0, std::count(log.lines.begin(), log.lines.end(), Stamped("LNG42 " + keptName)));

        system.now = 3600000;  // it has stopped meanwhile
        system.startRequests.clear();
        EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path(), c.budgetMs));
        EXPECT_EQ(std::vector<std::string>{keptName}, system.startRequests);
        EXPECT_TRUE(system.FindService(keptName)->running);
        EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
    }
}

TEST_F(RestoreWithFake, LaunchesEveryRecordedProgramLastLineFirstAndReportsThoseThatDoNotStart) {
    folder.Write(kProcessStoppedFile,
                 "C:\\games\\chat.exe\r\n\r\nC:\\games\\chat.exe\r\nD:tool.exe\r\nC:\\gone\\old.exe\r\nplain.exe\r\n");
    system.launchFails = {"C:\\gone\\old.exe"};
    Restore();

    EXPECT_EQ((std::vector<std::string>{"plain.exe", "D:tool.exe", "C:\\games\\chat.exe", "C:\\games\\chat.exe"}),
              system.launched);
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG18 plain.exe"), Stamped("LNG43 old.exe"),
                                    Stamped("LNG18 tool.exe"), Stamped("LNG18 chat.exe"), Stamped("LNG18 chat.exe"),
                                    Stamped("LNG17")}),
              log.lines);
    EXPECT_FALSE(folder.Exists(kProcessStoppedFile));
}

// Each line leaves its file as it is dealt with: a service's after its start (starting a running
// one again does nothing), a program's before its launch (a launch cannot be taken back). So a
// restore cut short anywhere never launches a program twice.
TEST_F(RestoreWithFake, EachLineLeavesItsFileWhenItIsDealtWith) {
    folder.Write(kServicesStoppedFile, "SvcA\r\nSvcB\r\n");
    folder.Write(kProcessStoppedFile, "C:\\a.exe\r\nC:\\b.exe\r\n");
    system.services = {{{"SvcA", "A", ""}, false}, {{"SvcB", "B", ""}, false}};
    std::vector<std::string> seen;
    system.beforeChange = [&](const std::string& subject) {
        seen.push_back(
            subject + " with: " + folder.Read(subject.starts_with("Svc") ? kServicesStoppedFile : kProcessStoppedFile));
    };
    Restore();
    EXPECT_EQ(
        (std::vector<std::string>{"SvcB with: SvcA\r\nSvcB\r\n", "SvcA with: SvcA\r\n", "C:\\b.exe with: C:\\a.exe\r\n",
                                  std::string("C:\\a.exe with: ") + kMissingFile}),
        seen);
}

// A boost phase that changed nothing leaves its file empty (or with blank lines only): the restore
// still removes it, so the next start finds nothing to undo.
TEST_F(RestoreWithFake, StateFilesWithoutLinesAreRemoved) {
    for (const char* content : {"", "\r\n  \r\n\r\n"}) {
        SCOPED_TRACE(std::string("content of ") + std::to_string(std::char_traits<char>::length(content)) + " bytes");
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            folder.Write(file, content);
        }
        log.lines.clear();
        Restore();
        EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG12"), Gap(), Stamped("LNG14"),
                                        Stamped("LNG17"), Gap(), Stamped("LNG14"), Stamped("LNG38")}),
                  log.lines);
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            EXPECT_FALSE(folder.Exists(file)) << file;
        }
        EXPECT_TRUE(system.startRequests.empty());
        EXPECT_TRUE(system.launched.empty());
    }
}

// Programs start only through the desktop user's shell, reached once for the whole restore and
// waited for up to 30 s (the logon task can start the program before the desktop exists). Without
// it nothing is started at all: every record stays, as it was, for the next restore, and one line
// says so. The other phases go on.
TEST(RestoreWithFakeDesktopShell, StartsProgramsOnlyThroughTheShellAndKeepsThemWhileItIsNotThere) {
    struct ShellCase {
        const char* name;
        std::uint64_t appearsAfterMs;
        bool reached;
    };
    const ShellCase cases[] = {
        {"there at once", 0, true},
        {"there after 29 s", 29000, true},
        {"there at 30 s", 30000, true},
        {"there after 31 s", 31000, false},
        {"never there", FakeSystemControl::kNever, false},
    };
    const std::string programs = "C:\\a.exe\r\nC:\\b.exe\r\nC:\\gone.exe\r\n";
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        FakeSystemControl system;
        RecordingLogSink log;
        folder.Write(kProcessStoppedFile, programs);
        folder.Write(kRaisedPriorityFile, "C:\\game.exe|*|*|*|32\r\n");
        system.processes = {Program(1, "C:\\game.exe", HIGH_PRIORITY_CLASS)};
        system.launchFails = {"C:\\gone.exe"};
        system.desktopShellAppearsAfterMs = c.appearsAfterMs;

        const RestoreOutcome outcome = RunRestorePhases(system, log, folder.Path());

        EXPECT_EQ(std::vector<DWORD>{30000}, system.launcherWaits) << "one launcher for every line";
        EXPECT_EQ(std::min<std::uint64_t>(c.appearsAfterMs, 30000), system.now) << "waited no longer than 30 s";
        const std::vector<LogLine> priorityLines = {Gap(), Stamped("LNG14"), Stamped("LNG39 game.exe"),
                                                    Stamped("LNG38")};
        std::vector<LogLine> expected = {Gap(), Stamped("LNG14")};
        if (c.reached) {
            EXPECT_EQ(RestoreOutcome::Done, outcome);
            EXPECT_EQ((std::vector<std::string>{"C:\\b.exe", "C:\\a.exe"}), system.launched);
            EXPECT_FALSE(folder.Exists(kProcessStoppedFile));
            expected.insert(expected.end(), {Stamped("LNG43 gone.exe"), Stamped("LNG18 b.exe"), Stamped("LNG18 a.exe"),
                                             Stamped("LNG17")});
        } else {
            EXPECT_EQ(RestoreOutcome::RecordsKept, outcome);
            EXPECT_TRUE(system.launched.empty());
            EXPECT_EQ(programs, folder.Read(kProcessStoppedFile));
            expected.push_back(Stamped("LNG44"));
        }
        expected.insert(expected.end(), priorityLines.begin(), priorityLines.end());
        EXPECT_EQ(expected, log.lines);
        EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.processes[0].priorityClass);
    }
}

// The shell reached can go away midway (Explorer restarts): every later launch through it fails.
// It is found again once; if it does not come back, the line in hand and every line left stay for
// the next restore. An answer about the program itself (its file is gone) drops its line for good.
TEST(RestoreWithFakeDesktopShell, AShellLostMidwayIsFoundAgainOnceElseTheRemainingProgramsAreKept) {
    const std::string programs = "C:\\a.exe\r\nC:\\b.exe\r\nC:\\gone.exe\r\nC:\\c.exe\r\n";
    const struct {
        const char* name;
        std::size_t lostAtLaunch;  // launches go c, gone, b, a
        bool comesBack;
        std::vector<std::string> launched;
        const char* kept;  // the file afterwards; nullptr: removed
        std::vector<LogLine> programLines;
        std::size_t launchersAsked;
    } cases[] = {
        {"never lost, a file gone",
         0,
         false,
         {"C:\\c.exe", "C:\\b.exe", "C:\\a.exe"},
         nullptr,
         {Stamped("LNG18 c.exe"), Stamped("LNG43 gone.exe"), Stamped("LNG18 b.exe"), Stamped("LNG18 a.exe"),
          Stamped("LNG17")},
         1},
        {"lost from the 3rd launch on, found again",
         3,
         true,
         {"C:\\c.exe", "C:\\b.exe", "C:\\a.exe"},
         nullptr,
         {Stamped("LNG18 c.exe"), Stamped("LNG43 gone.exe"), Stamped("LNG18 b.exe"), Stamped("LNG18 a.exe"),
          Stamped("LNG17")},
         2},
        {"lost from the 3rd launch on, not found again",
         3,
         false,
         {"C:\\c.exe"},
         "C:\\a.exe\r\nC:\\b.exe\r\n",
         {Stamped("LNG18 c.exe"), Stamped("LNG43 gone.exe"), Stamped("LNG91")},
         2},
        {"lost at the launch of the program whose file is gone: no answer about the file",
         2,
         false,
         {"C:\\c.exe"},
         "C:\\a.exe\r\nC:\\b.exe\r\nC:\\gone.exe\r\n",
         {Stamped("LNG18 c.exe"), Stamped("LNG91")},
         2},
        {"lost from the 1st launch on, not found again", 1, false, {}, programs.c_str(), {Stamped("LNG91")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        FakeSystemControl system;
        RecordingLogSink log;
        folder.Write(kProcessStoppedFile, programs);
        system.launchFails = {"C:\\gone.exe"};
        system.shellLostAtLaunch = c.lostAtLaunch;
        system.shellComesBack = c.comesBack;

        const RestoreOutcome outcome = RunRestorePhases(system, log, folder.Path());

        EXPECT_EQ(c.kept ? RestoreOutcome::RecordsKept : RestoreOutcome::Done, outcome);
        EXPECT_EQ(c.launched, system.launched);
        EXPECT_EQ(c.kept ? c.kept : kMissingFile, folder.Read(kProcessStoppedFile));
        std::vector<LogLine> expected = {Gap(), Stamped("LNG14")};
        expected.insert(expected.end(), c.programLines.begin(), c.programLines.end());
        EXPECT_EQ(expected, log.lines);
        EXPECT_EQ(c.launchersAsked, system.launcherWaits.size()) << "found again once at most";
    }
}

TEST_F(RestoreWithFake, AsksForNoLauncherWithoutAProgramToStart) {
    folder.Write(kServicesStoppedFile, "Svc\r\n");
    folder.Write(kProcessStoppedFile, "\r\n  \r\n");
    system.services = {{{"Svc", "Service", ""}, false}};
    system.desktopShellAppearsAfterMs = FakeSystemControl::kNever;
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
    EXPECT_TRUE(system.launcherWaits.empty());
    EXPECT_FALSE(folder.Exists(kProcessStoppedFile));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 Svc service"), Stamped("LNG12"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG17")}),
              log.lines);
}

// Programs kept while the shell was not there survive a boost in between: its ended programs are
// recorded after them, and the next restore starts them all, the newest first.
TEST_F(RestoreWithFake, ProgramsKeptForLaterSurviveTheNextBoostAndAreStartedByTheRestoreAfterIt) {
    folder.Write(kProcessStoppedFile, "C:\\kept.exe\r\n");
    system.desktopShellAppearsAfterMs = FakeSystemControl::kNever;
    ASSERT_EQ(RestoreOutcome::RecordsKept, RunRestorePhases(system, log, folder.Path()));

    system.processes = {Program(7, "C:\\chat.exe", NORMAL_PRIORITY_CLASS)};
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    BoostLists lists;
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
    EXPECT_EQ("C:\\kept.exe\r\nC:\\chat.exe\r\n", folder.Read(kProcessStoppedFile));

    system.desktopShellAppearsAfterMs = 0;
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
    EXPECT_EQ((std::vector<std::string>{"C:\\chat.exe", "C:\\kept.exe"}), system.launched);
    EXPECT_FALSE(folder.Exists(kProcessStoppedFile));
}

TEST_F(RestoreWithFake, GivesEveryInstanceItsFormerClassAndIgnoresLinesThatAreNoPathAndClass) {
    folder.Write(kRaisedPriorityFile,
                 "C:\\games\\game.exe|*|*|*|64\r\n"  // the upper of two lines for one path wins
                 "C:\\games\\game.exe|*|*|*|16384\r\n"
                 "C:\\games\\empty.exe|*|*|*|\r\n"  // one piece
                 "|*|*|*|32\r\n"                    // one piece
                 "C:\\games\\three.exe|*|*|*|32|*|*|*|64\r\n"
                 "C:\\games\\nosep.exe 32\r\n"
                 "C:\\games\\word.exe|*|*|*|normal\r\n"  // reads as 0: refused
                 "C:\\games\\spaced.exe|*|*|*| 32 tail\r\n"
                 "C:\\games\\locked.exe|*|*|*|32\r\n");
    system.processes = {Program(1, "C:\\Games\\GAME.exe", HIGH_PRIORITY_CLASS),
                        Program(2, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS),
                        Program(3, "C:\\games\\empty.exe", HIGH_PRIORITY_CLASS),
                        Program(4, "C:\\games\\three.exe", HIGH_PRIORITY_CLASS),
                        Program(5, "C:\\games\\nosep.exe", HIGH_PRIORITY_CLASS),
                        Program(6, "C:\\games\\word.exe", HIGH_PRIORITY_CLASS),
                        Program(7, "C:\\games\\spaced.exe", HIGH_PRIORITY_CLASS),
                        Program(8, "C:\\games\\locked.exe", HIGH_PRIORITY_CLASS),
                        Program(9, "", HIGH_PRIORITY_CLASS)};
    system.processes[7].canOpen = false;
    Restore();

    const DWORD expected[] = {IDLE_PRIORITY_CLASS,   IDLE_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                              HIGH_PRIORITY_CLASS,   HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                              NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS, HIGH_PRIORITY_CLASS};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i], system.processes[i].priorityClass) << system.processes[i].info.path;
    }
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG45 word.exe 0"), Stamped("LNG39 GAME.exe"),
                                    Stamped("LNG39 game.exe"), Stamped("LNG39 spaced.exe"), Stamped("LNG38")}),
              log.lines);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

// A state file is plain text anyone who can write the program's folder may have planted: a
// restore gives back only a class a boost can have found there, one any user may set. Realtime
// (which would let the program starve the machine) and values that are no class are refused and
// reported, and go with the file rather than being tried again at every start.
TEST_F(RestoreWithFake, GivesBackOnlyTheClassesABoostCanHaveRecorded) {
    const struct {
        long recorded;
        bool restored;
    } cases[] = {
        {IDLE_PRIORITY_CLASS, true},
        {BELOW_NORMAL_PRIORITY_CLASS, true},
        {NORMAL_PRIORITY_CLASS, true},
        {ABOVE_NORMAL_PRIORITY_CLASS, true},
        {HIGH_PRIORITY_CLASS, true},
        {REALTIME_PRIORITY_CLASS, false},
        {REALTIME_PRIORITY_CLASS | NORMAL_PRIORITY_CLASS, false},
        {0, false},
        {-1, false},
        {0x10000, false},
    };
    std::string lines;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = "C:\\games\\p" + std::to_string(i) + ".exe";
        lines += PriorityStateLine(path, cases[i].recorded) + "\r\n";
        system.processes.push_back(Program(static_cast<DWORD>(i + 1), path, HIGH_PRIORITY_CLASS));
    }
    folder.Write(kRaisedPriorityFile, lines);
    Restore();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].recorded);
        const std::string fileName = FileNameFromPath(system.processes[i].info.path);
        const DWORD expected = cases[i].restored ? static_cast<DWORD>(cases[i].recorded) : HIGH_PRIORITY_CLASS;
        EXPECT_EQ(expected, system.processes[i].priorityClass);
        const LogLine refused = Stamped("LNG45 " + fileName + " " + std::to_string(cases[i].recorded));
        EXPECT_EQ(cases[i].restored ? 0 : 1, std::count(log.lines.begin(), log.lines.end(), refused));
        EXPECT_EQ(cases[i].restored ? 1 : 0,
                  std::count(log.lines.begin(), log.lines.end(), Stamped("LNG39 " + fileName)));
    }
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

// Opening a process costs a call per process, and most running processes were never raised: only
// those named like a recorded program are opened, once each, and those whose snapshot name may have
// been cut short. Paths and names compare in any case; of two lines for one path the upper wins,
// whatever the case of each.
TEST_F(RestoreWithFake, ReadsThePathsOnlyOfProcessesNamedLikeARecordedProgram) {
    folder.Write(kRaisedPriorityFile,
                 "C:\\games\\game.exe|*|*|*|32\r\n"
                 "C:\\GAMES\\Game.exe|*|*|*|16384\r\n"
                 "C:\\tools\\tool.exe|*|*|*|64\r\n");
    for (DWORD id = 1; id <= 50; ++id) {
        system.processes.push_back(
            Program(id, "C:\\other\\other" + std::to_string(id) + ".exe", NORMAL_PRIORITY_CLASS));
    }
    system.processes.push_back(Program(51, "C:\\Games\\GAME.EXE", HIGH_PRIORITY_CLASS));
    system.processes.push_back(Program(52, "C:\\elsewhere\\game.exe", HIGH_PRIORITY_CLASS));  // same name only
    system.processes.push_back(Program(53, "C:\\tools\\TOOL.exe", HIGH_PRIORITY_CLASS));
    FakeProcess cut = Program(54, "C:\\tools\\tool.exe", HIGH_PRIORITY_CLASS);
    cut.info.fileName = std::string(MAX_PATH - 1, 'x');  // a long name the snapshot cut short
    system.processes.push_back(cut);
    Restore();

    EXPECT_EQ((std::map<DWORD, int>{{51, 1}, {52, 1}, {53, 1}, {54, 1}}), system.priorityOpens);
    EXPECT_TRUE(system.imagePathReads.empty()) << "each path is read on the handle opened for the class";
    EXPECT_EQ(static_cast<DWORD>(NORMAL_PRIORITY_CLASS), system.processes[50].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[51].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[52].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[53].priorityClass);
}

TEST_F(RestoreWithFake, WithoutASnapshotNoPriorityIsSetAndTheFileIsStillRemoved) {
    folder.Write(kRaisedPriorityFile, "C:\\games\\game.exe|*|*|*|32\r\n");
    system.processes = {Program(1, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS)};
    system.snapshotFails = true;
    Restore();
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.processes[0].priorityClass);
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG38")}), log.lines);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

TEST_F(RestoreWithFake, RunsThePhasesInOrderAndKeepsAFileThatCannotBeOpenedWhole) {
    folder.Write(kServicesStoppedFile, "Svc\r\n");
    folder.Write(kProcessStoppedFile, "C:\\chat.exe\r\n");
    folder.Write(kRaisedPriorityFile, "C:\\chat.exe|*|*|*|32\r\n");
    system.services = {{{"Svc", "Service", ""}, false}};
    // Held open with no sharing: the restore can neither read nor remove it.
    const unique_hfile locked(::CreateFileA(folder.File(kProcessStoppedFile).c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(locked);
    Restore();

    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG11 Svc service"), Stamped("LNG12"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG54 process_stopped.lst"), Gap(), Stamped("LNG14"),
                                    Stamped("LNG38")}),
              log.lines);
    EXPECT_TRUE(system.launched.empty());
    EXPECT_TRUE(folder.Exists(kProcessStoppedFile)) << "it stays for the next restore";
    EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
}

// A folder where a state file belongs cannot be read as one: it is named, left where it is, and
// the restore stays offered, for the user to see and clear.
TEST_F(RestoreWithFake, AFolderOfAStateFilesNameIsNamedAndLeftWhereItIs) {
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        ASSERT_TRUE(::CreateDirectoryA(folder.File(file).c_str(), nullptr));
    }
    EXPECT_EQ(RestoreOutcome::RecordsKept, RunRestorePhases(system, log, folder.Path()));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG4"), Stamped("LNG54 services_stopped.lst"), Gap(),
                                    Stamped("LNG14"), Stamped("LNG54 process_stopped.lst"), Gap(), Stamped("LNG14"),
                                    Stamped("LNG54 process_changedtohighpriority.lst")}),
              log.lines);
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        const DWORD attributes = ::GetFileAttributesA(folder.File(file).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << file;
    }
}

// A boost and the restores after it on one fake machine, the lists naming services Svc*, the
// program chat.exe to end and game.exe to raise.
class BoostAndRestoreWithFake : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("services.lst", "Svc*,*,*\r\n");
        folder.Write("process.lst", "chat.exe,*,*,*\r\n");
        folder.Write("process_highPriority.lst", "game.exe,*,*,*\r\n");
        system.services = {{{"SvcA", "A", ""}}, {{"SvcB", "B", ""}}};
        system.processes = {Program(7, "C:\\apps\\chat.exe", NORMAL_PRIORITY_CLASS),
                            Program(8, "C:\\games\\game.exe", IDLE_PRIORITY_CLASS)};
        system.totalMemory = 20ull * 1024 * 1024;
    }
    void Boost() { RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder)); }
    int StartsOf(const std::string& name) const {
        return static_cast<int>(std::count(system.startRequests.begin(), system.startRequests.end(), name));
    }
    int Count(const LogLine& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }
    bool Logged(const LogLine& line) const { return Count(line) != 0; }

    TestFolder folder;
    FakeSystemControl system;
    RecordingLogSink log;
    BoostLists lists;
};

// A state file a scanner holds open without sharing while the restore runs: that phase keeps the
// file and every line in it, says so once and leaves the restore offered; the boost after it adds
// its records after the kept lines, and the next restore brings back every service it stopped and
// every program it ended, each once, and every program its class from before the first boost.
TEST_F(BoostAndRestoreWithFake, AStateFileHeldOpenDuringARestoreLosesNoRecord) {
    const struct {
        const char* file;
        const char* closingLine;  // the kept phase's, which must not be logged
    } cases[] = {{kServicesStoppedFile, "LNG12"}, {kProcessStoppedFile, "LNG17"}, {kRaisedPriorityFile, "LNG38"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        system = {};
        log.lines.clear();
        SetUp();
        Boost();
        ASSERT_FALSE(system.services[0].running);
        ASSERT_EQ(HIGH_PRIORITY_CLASS, system.processes[1].priorityClass);
        const std::string recorded = folder.Read(c.file);
        const std::size_t restoreStart = log.lines.size();
        {
            const unique_hfile held(::CreateFileA(folder.File(c.file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
            EXPECT_NE(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()))
                << "the restore stays offered";
        }
        EXPECT_EQ(recorded, folder.Read(c.file));
        const std::vector<LogLine> restoreLines(log.lines.begin() + restoreStart, log.lines.end());
        EXPECT_EQ(1, std::count(restoreLines.begin(), restoreLines.end(), Stamped(std::string("LNG54 ") + c.file)));
        EXPECT_EQ(0, std::count(restoreLines.begin(), restoreLines.end(), Stamped(c.closingLine)));

        Boost();
        EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
        for (const std::string service : {"SvcA", "SvcB"}) {
            EXPECT_EQ(Count(Stamped("LNG8 " + service + " service")), StartsOf(service)) << service;
            EXPECT_TRUE(system.FindService(service)->running) << service;
        }
        EXPECT_EQ(Count(Stamped("LNG16 chat.exe")),
                  std::count(system.launched.begin(), system.launched.end(), "C:\\apps\\chat.exe"));
        EXPECT_EQ(std::vector<std::string>{"C:\\apps\\chat.exe"}, system.launched);
        EXPECT_EQ(IDLE_PRIORITY_CLASS, system.processes[1].priorityClass);
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            EXPECT_FALSE(folder.Exists(file)) << file;
        }
    }
}

// A path of any length: a record line longer than a state file's line (2,499 bytes) would come back
// as pieces, so a program with such a path is neither ended nor raised, and one line says why.
// Paths whose lines fit go through boost and restore whole.
TEST_F(BoostAndRestoreWithFake, AProgramWhoseRecordWouldNotReadBackWholeIsLeftAsItIs) {
    const auto pathOf = [](std::size_t bytes, const char* fileName) {
        const std::string tail = std::string("\\") + fileName;
        return "C:\\" + std::string(bytes - 3 - tail.size(), 'd') + tail;
    };
    const std::size_t kPriorityTail = std::string("|*|*|*|64").size();
    const struct {
        std::string path;
        bool ended;
        bool raised;
    } cases[] = {
        {pathOf(2499, "chat.exe"), true, false},
        {pathOf(2500, "chat.exe"), false, false},
        {pathOf(3000, "chat.exe"), false, false},
        {pathOf(2499 - kPriorityTail, "game.exe"), false, true},
        {pathOf(2500 - kPriorityTail, "game.exe"), false, false},
        {pathOf(5000, "game.exe"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.path.size()) + " bytes");
        system = {};
        system.totalMemory = 20ull * 1024 * 1024;
        system.processes = {Program(9, c.path, IDLE_PRIORITY_CLASS)};
        log.lines.clear();
        Boost();
        const std::string fileName = FileNameFromPath(c.path);
        const bool changed = c.ended || c.raised;
        EXPECT_EQ(!changed, Logged(Stamped("LNG55 " + fileName)));
        EXPECT_EQ(!c.ended, system.processes[0].running);
        EXPECT_EQ(c.raised ? HIGH_PRIORITY_CLASS : IDLE_PRIORITY_CLASS, system.processes[0].priorityClass);

        log.lines.clear();
        EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path()));
        EXPECT_EQ(c.ended ? std::vector<std::string>{c.path} : std::vector<std::string>{}, system.launched);
        EXPECT_FALSE(Logged(Stamped("LNG43 " + fileName)));
        EXPECT_EQ(IDLE_PRIORITY_CLASS, system.processes[0].priorityClass);
    }
}

// Between the snapshot and the change a program may exit and its id go to another: the raise and
// the priority restore set no class on that other program, and one line names the program matched.
TEST_F(BoostAndRestoreWithFake, NoPriorityGoesToAProgramThatTookTheIdOfTheOneMatched) {
    system.processes[1].idTakenBy = "C:\\Windows\\explorer.exe";
    Boost();
    EXPECT_EQ(IDLE_PRIORITY_CLASS, system.processes[1].priorityClass);
    EXPECT_EQ("", folder.Read(kRaisedPriorityFile));
    EXPECT_TRUE(Logged(Stamped("LNG56 game.exe")));
    EXPECT_FALSE(Logged(Stamped("LNG37 game.exe")));

    system.processes[1].idTakenBy.clear();
    system.processes[1].priorityClass = HIGH_PRIORITY_CLASS;
    folder.Write(kRaisedPriorityFile, PriorityStateLine("C:\\games\\game.exe", IDLE_PRIORITY_CLASS) + "\r\n");
    system.processes[1].idTakenBy = "C:\\Windows\\explorer.exe";
    log.lines.clear();
    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.processes[1].priorityClass);
    EXPECT_FALSE(Logged(Stamped("LNG39 game.exe")));
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

}  // namespace
