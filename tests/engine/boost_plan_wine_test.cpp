// The preview of a boost against real services and programs under Wine: on the same machine, the
// changes it lists are exactly the records the boost then writes, and each one (and each one an
// exclusion spares) names the list file and line that decided it.
#include <gtest/gtest.h>

#include <map>

#include "engine/boost_plan.h"
#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "lists/state_files.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"
#include "tests/fixtures/fixtures.h"

namespace {

constexpr std::uint64_t kSmallMachine = 32ull * 1024 * 1024;
const std::string kPrefix = "TarveloPlanSvc";

// The plan's records of one action, in order, as the state file holds them.
std::string PlannedRecords(const BoostPlan& plan, PlannedAction action) {
    std::string records;
    for (const PlannedChange& change : plan.changes) {
        if (change.action == action && !change.spared) records += change.record + "\r\n";
    }
    return records;
}

// The parts of a spared change that a case checks: which entry listed it and which exclusion entry
// spared it. The defaulted == compares all four members.
struct Spared {
    PlannedAction action;
    std::string name;
    EntryOrigin listedBy;
    EntryOrigin sparedBy;
    bool operator==(const Spared&) const = default;
};
// Googletest calls this to print a Spared in a failure message, with the action shown as its
// integer.
void PrintTo(const Spared& s, std::ostream* out) {
    *out << static_cast<int>(s.action) << ' ' << s.name << ' ' << s.listedBy.fileName << ':' << s.listedBy.line << ' '
         << s.sparedBy.fileName << ':' << s.sparedBy.line;
}

// Spared changes in plan order, so each case's expected vector must list them in that same order.
std::vector<Spared> SparedOf(const BoostPlan& plan) {
    std::vector<Spared> spared;
    for (const PlannedChange& change : plan.changes) {
        if (change.spared) spared.push_back({change.action, change.name, change.listedBy, change.sparedBy});
    }
    return spared;
}

TEST(BoostPlanUnderWine, ThePreviewListsExactlyTheRecordsTheBoostThenWrites) {
    TestFolder folder;
    // Three copies of one dummy program under different file names, so the list entries can tell
    // them apart by name alone.
    for (const char* program : {"end_me.exe", "raise_me.exe", "spared.exe"}) {
        ASSERT_TRUE(::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), folder.File(program).c_str(), FALSE));
    }
    const TestService first(kPrefix + "First", true);
    const TestService second(kPrefix + "Second", true);
    const TestService excluded(kPrefix + "Excluded", true);
    ASSERT_TRUE(first.Created() && second.Created() && excluded.Created());
    const std::string endMe = folder.File("end_me.exe");
    const std::string raiseMe = folder.File("raise_me.exe");
    const std::string spared = folder.File("spared.exe");
    SmallMachine system(kSmallMachine);

    const struct {
        const char* name;
        std::map<std::string, std::string> lists;
        std::vector<Spared> spared;
    } cases[] = {
        {"services, programs and priorities, with exclusions",
         {{"services.lst", kPrefix + "*,*,*\r\n"},
          {"services_exclusion.lst", "## kept running\r\n" + excluded.Name() + ",*,*\r\n"},
          {"process.lst", "*,\"" + folder.Path() + "\\*\",*,*\r\n"},
          {"process_exclusion.lst", "raise_me.exe,*,*,*\r\n\r\nSPARED.EXE,*,*,*\r\n"},
          {"process_highPriority.lst", "raise_me.exe,*,*,*\r\n"}},
         {{PlannedAction::StopService, excluded.Name(), {"services.lst", 1}, {"services_exclusion.lst", 2}},
          {PlannedAction::EndProgram, "raise_me.exe", {"process.lst", 1}, {"process_exclusion.lst", 1}},
          {PlannedAction::EndProgram, "spared.exe", {"process.lst", 1}, {"process_exclusion.lst", 3}}}},
        {"the user's lists after the shipped ones, comments and short lines counted",
         {{"services.lst", "NoSuchService,*,*\r\n"},
          {"services_user.lst", "## mine\r\nshort,*\r\n" + first.Name() + ",*,*\r\n"},
          {"process.lst", "## none\r\n"},
          {"process_user.lst", "\r\n\r\nend_me.exe,*,*,*\r\nspared.exe,*,*,*\r\n"},
          {"process_exclusion.lst", "spared.exe,*,*,*\r\n"},
          {"process_highPriority.lst", "## by product\r\n*,*," + std::string(kDummyProductName) + ",*\r\n"}},
         {{PlannedAction::EndProgram, "spared.exe", {"process_user.lst", 4}, {"process_exclusion.lst", 1}}}},
        {"a program both ended and listed for priority is only ended",
         {{"process.lst", "end_me.exe,*,*,*\r\n"},
          {"process_highPriority.lst", "end_me.exe,*,*,*\r\nraise_me.exe,*,*,*\r\n"}},
         {}},
    };
    // Each case starts from the same machine: two end_me, one raise_me at idle priority, and one
    // spared program, with both running services waited for for up to 60 seconds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(0u, StartProgram(endMe));
        ASSERT_NE(0u, StartProgram(endMe));
        ASSERT_NE(0u, StartProgram(raiseMe, IDLE_PRIORITY_CLASS));
        ASSERT_NE(0u, StartProgram(spared));
        // The plan is taken only once the processes are listed, so it sees all of them.
        ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).size() == 2 && ProcessesOf(spared).size() == 1; }));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return ServiceState(first.Name()) == SERVICE_RUNNING && ServiceState(second.Name()) == SERVICE_RUNNING;
            },
            60000));
        // Every list file is removed first, so a list written by an earlier case cannot leak into
        // this one; a failed delete of a missing file is ignored.
        for (const char* file : {"services.lst", "services_user.lst", "services_exclusion.lst", "process.lst",
                                 "process_user.lst", "process_exclusion.lst", "process_highPriority.lst"}) {
            ::DeleteFileA(folder.File(file).c_str());
        }
        for (const auto& [file, content] : c.lists) folder.Write(file, content);

        BoostLists lists;
        // The plan is taken before the boost, with the same lists and folder, so both see the same
        // machine.
        const BoostPlan plan = PlanBoost(system, lists, folder.Path());
        RecordingLogSink log;
        RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));

        EXPECT_EQ(PlannedRecords(plan, PlannedAction::StopService), folder.Read(kServicesStoppedFile));
        EXPECT_EQ(PlannedRecords(plan, PlannedAction::EndProgram), folder.Read(kProcessStoppedFile));
        EXPECT_EQ(PlannedRecords(plan, PlannedAction::RaiseProgram), folder.Read(kRaisedPriorityFile));
        // Each case ends end_me, so an empty stopped file here means the boost did nothing, and
        // the equality checks above would then pass on two empty strings.
        EXPECT_NE("", folder.Read(kProcessStoppedFile)) << "the case changes something";
        EXPECT_EQ(c.spared, SparedOf(plan));
        // Every change names the entry that listed it.
        for (const PlannedChange& change : plan.changes) {
            // A line of 0 would mean no entry was recorded, since real lines count from 1.
            EXPECT_FALSE(change.listedBy.fileName.empty() || change.listedBy.line == 0) << change.name;
        }

        // The restore starts the ended programs again through the shell: all four are back before
        // they are ended for the next case.
        RunRestorePhases(system, log, folder.Path());
        ASSERT_TRUE(WaitUntil(
            [&] { return ProcessesOf(endMe).size() + ProcessesOf(raiseMe).size() + ProcessesOf(spared).size() == 4; }));
        // Ends everything started from the folder, including the programs the restore brought
        // back, so the next case starts from none.
        EndProcessesIn(folder.Path());
        ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(endMe).empty() && ProcessesOf(spared).empty(); }));
    }
}

TEST(BoostPlanUnderWine, ThePreviewChangesNothing) {
    TestFolder folder;
    const TestService service(kPrefix + "Untouched", true);
    ASSERT_TRUE(service.Created());
    const std::string program = folder.File("end_me.exe");
    ASSERT_TRUE(::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), program.c_str(), FALSE));
    // Started at idle, so a class still at idle afterwards shows the preview raised nothing.
    const DWORD id = StartProgram(program, IDLE_PRIORITY_CLASS);
    ASSERT_NE(0u, id);
    folder.Write("services.lst", service.Name() + ",*,*\r\n");
    folder.Write("process.lst", "end_me.exe,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "end_me.exe,*,*,*\r\n");
    SmallMachine system(kSmallMachine);
    BoostLists lists;
    const BoostPlan plan = PlanBoost(system, lists, folder.Path());
    // The service stop and the end of end_me. The priority entry for end_me adds no third change,
    // because a program that is ended is not also raised.
    ASSERT_EQ(2u, plan.changes.size());

    EXPECT_EQ(DWORD{SERVICE_RUNNING}, ServiceState(service.Name()));
    EXPECT_EQ(1u, ProcessesOf(program).size());
    EXPECT_EQ(DWORD{IDLE_PRIORITY_CLASS}, PriorityClassOf(id));
    // The preview writes no state file.
    for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
        EXPECT_FALSE(folder.Exists(file)) << file;
    }
    // In the log: set off as a phase is, each line with its list file and line, and a closing line.
    RecordingLogSink log;
    LogBoostPlan(system, log, plan);
    // A gap, then the LNG64 heading, one line per change with its list file and line, and LNG70 to
    // close.
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG64"), Stamped("LNG65 " + service.Name() + " services.lst 1"),
                                    Stamped("LNG66 end_me.exe process.lst 1"), Stamped("LNG70")}),
              log.lines);
    // The preview left the program running, so it is ended here.
    EndProcessesIn(folder.Path());
}

}  // namespace
