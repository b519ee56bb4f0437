// The check after a restore: the verdict for each kind of change and what the system shows, and
// the lines it logs; then the summary row of a boost.
#include <gtest/gtest.h>

#include "engine/boost_summary.h"
#include "engine/restore_check.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"

namespace {

// Each row pairs one undone change with what the system now shows and the verdict
// JudgeUndoneChange must give; a change whose undone flag is false is judged NotUndone whatever is
// seen, as the failedService and failedPlan rows show.
TEST(RestoreCheck, VerdictForEachChangeAndWhatIsSeen) {
    struct Case {
        const char* name;
        UndoneChange change;
        CheckObservation seen;
        CheckFinding finding;
    };
    const UndoneChange service{UndoneKind::Service, "Spooler", true};
    const UndoneChange program{UndoneKind::Program, "C:\\Apps\\chat.exe", true};
    // The 7 and 99 match the id and start time given to the running game.exe in the next test, and
    // NORMAL_PRIORITY_CLASS is the class the restore gave back.
    const UndoneChange priority{UndoneKind::Priority, "C:\\Games\\game.exe", true, 7, 99, NORMAL_PRIORITY_CLASS};
    UndoneChange failedService = service;
    failedService.undone = false;
    constexpr const char* kPlan = "381b4222-f694-41f0-9685-ff5bb260df2e";
    constexpr const char* kOtherPlan = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
    const UndoneChange plan{UndoneKind::PowerPlan, kPlan, true};
    const UndoneChange failedPlan{UndoneKind::PowerPlan, kPlan, false};
    // A class read as 0 counts as differing, but with the third observation field set, which the
    // "process ended since" row uses, the same 0 is judged Back; an empty active plan counts as a
    // different plan.
    const Case cases[] = {
        {"service running", service, {ServiceCondition::Active}, CheckFinding::Back},
        {"service stopped itself", service, {ServiceCondition::Stopped}, CheckFinding::StoppedItselfAgain},
        {"service stopping itself", service, {ServiceCondition::StopPending}, CheckFinding::StoppedItselfAgain},
        {"service uninstalled since", service, {ServiceCondition::Missing}, CheckFinding::ServiceNotRunning},
        {"service the restore could not start", failedService, {ServiceCondition::Stopped}, CheckFinding::NotUndone},
        {"program runs", program, {ServiceCondition::Missing, true}, CheckFinding::Back},
        {"program does not run", program, {ServiceCondition::Missing, false}, CheckFinding::ProgramNotRunning},
        {"class back", priority, {ServiceCondition::Missing, false, false, NORMAL_PRIORITY_CLASS}, CheckFinding::Back},
        {"class raised again",
         priority,
         {ServiceCondition::Missing, false, false, HIGH_PRIORITY_CLASS},
         CheckFinding::ClassDiffers},
        {"class unreadable", priority, {ServiceCondition::Missing, false, false, 0}, CheckFinding::ClassDiffers},
        {"process ended since", priority, {ServiceCondition::Missing, false, true, 0}, CheckFinding::Back},
        {"plan still set back", plan, {.activePlan = kPlan}, CheckFinding::Back},
        {"another plan chosen since", plan, {.activePlan = kOtherPlan}, CheckFinding::PlanDiffers},
        {"active plan unreadable", plan, {.activePlan = ""}, CheckFinding::PlanDiffers},
        {"plan the restore could not set back", failedPlan, {.activePlan = kOtherPlan}, CheckFinding::NotUndone},
    };
    // Streaming the case name makes a failing row name itself.
    for (const Case& c : cases) EXPECT_EQ(c.finding, JudgeUndoneChange(c.change, c.seen)) << c.name;
}

// The file name is the path after its last backslash: in "C:\\Apps\\chat.exe" that backslash is at
// index 7, so the name is "chat.exe"; with no backslash, npos + 1 wraps to 0 and the whole path
// becomes the name.
FakeProcess Running(DWORD id, const std::string& path, DWORD priorityClass, std::uint64_t startTime) {
    FakeProcess process;
    process.info = {id, path.substr(path.rfind('\\') + 1), path};
    process.priorityClass = priorityClass;
    process.startTime = startTime;
    return process;
}

// The CHAT.exe change differs from the running path only in case and is still Back; the last
// change records start time 49 while the process now holding id 8 started at 50, so it is judged
// Back despite the HIGH class.
TEST(RestoreCheck, LooksAtTheSystemAndNamesEachChangeThatDiffers) {
    FakeSystemControl system;
    system.services = {{{"Spooler", "", ""}, true}, {{"SelfStopper", "", ""}, false}};
    system.processes = {Running(5, "C:\\Apps\\chat.exe", NORMAL_PRIORITY_CLASS, 10),
                        Running(7, "C:\\Games\\game.exe", HIGH_PRIORITY_CLASS, 99),
                        Running(8, "C:\\Games\\other.exe", HIGH_PRIORITY_CLASS, 50)};
    const std::vector<UndoneChange> changes = {
        {UndoneKind::Service, "Spooler", true},
        {UndoneKind::Service, "SelfStopper", true},
        {UndoneKind::Program, "C:\\apps\\CHAT.exe", true},
        {UndoneKind::Program, "C:\\Apps\\gone.exe", true},
        {UndoneKind::Priority, "C:\\Games\\game.exe", true, 7, 99, NORMAL_PRIORITY_CLASS},
        // Its id now belongs to a process started later: the one given its class has ended.
        {UndoneKind::Priority, "C:\\Games\\other.exe", true, 8, 49, NORMAL_PRIORITY_CLASS},
    };
    const std::vector<CheckFinding> findings = CheckUndoneChanges(system, changes);
    EXPECT_EQ(
        (std::vector<CheckFinding>{CheckFinding::Back, CheckFinding::StoppedItselfAgain, CheckFinding::Back,
                                   CheckFinding::ProgramNotRunning, CheckFinding::ClassDiffers, CheckFinding::Back}),
        findings);
    // Only changes not judged Back produce a line, each naming the service or the file name; 32 is
    // NORMAL_PRIORITY_CLASS written in decimal.
    RecordingLogSink log;
    LogRestoreCheck(log, changes, findings);
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG149 SelfStopper"), Stamped("LNG151 gone.exe"),
                                    Stamped("LNG152 game.exe 32")}),
              log.lines);
}

TEST(RestoreCheck, AllBackIsOneLineWithTheCountAndNothingUndoneSaysNothing) {
    FakeSystemControl system;
    system.services = {{{"Spooler", "", ""}, true}, {{"BITS", "", ""}, true}};
    const std::vector<UndoneChange> changes = {{UndoneKind::Service, "Spooler", true},
                                               {UndoneKind::Service, "BITS", true}};
    RecordingLogSink log;
    LogRestoreCheck(log, changes, CheckUndoneChanges(system, changes));
    // When every change is Back, a single line carries their count, 2 here.
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG147 2")}), log.lines);

    RecordingLogSink quiet;
    // With no changes at all, nothing is logged, not even a count of 0.
    LogRestoreCheck(quiet, {}, CheckUndoneChanges(system, {}));
    EXPECT_TRUE(quiet.lines.empty());
}

// Memory is written in gigabytes with two decimals, so 2 GiB reads "2.00GB"; a named profile owner
// gives LNG143 and its name, an unnamed one LNG144, joined by ", ".
TEST(BoostSummary, CountsMemoryPlanAndWhoseBoost) {
    RecordingLogSink texts;
    BoostSummary summary;
    summary.servicesStopped = 3;
    summary.programsEnded = 1;
    summary.programsRaised = 2;
    summary.memoryBefore = 2ull * 1024 * 1024 * 1024;
    summary.memoryAfter = 3ull * 1024 * 1024 * 1024;
    summary.owners = {{OwnerKind::Profile, "Shooter"}, {OwnerKind::Profile, ""}};
    EXPECT_EQ("LNG141 3 1 2 2.00GB 3.00GB LNG143 Shooter, LNG144", SummaryText(summary, texts));

    // With its memory fields never set, each memory slot reads LNG146, the power plan follows as
    // written, and a manual owner adds LNG145.
    BoostSummary unread;
    unread.powerPlan = "High performance";
    unread.owners = {{OwnerKind::Manual, ""}};
    EXPECT_EQ("LNG141 0 0 0 LNG146 LNG146 High performance LNG145", SummaryText(unread, texts));
}

}  // namespace
