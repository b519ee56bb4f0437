// The power plan through the real system control under Wine. Wine 8's powrprof answers
// ERROR_CALL_NOT_IMPLEMENTED when asked for the active plan, its plans or their names (and reports
// success for a switch it does not make), so a boost that asks for a plan there must say once that
// the active plan cannot be read, and change and record nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/boost_run.h"
#include "engine/power_plan_decisions.h"
#include "engine/restore_run.h"
#include "lists/state_files.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr std::uint64_t kSmallMachine = 32ull * 1024 * 1024;

TEST(PowerPlanUnderWine, AnUnreadableActivePlanIsOneLineAndNoChange) {
    SmallMachine system{kSmallMachine};
    ASSERT_EQ("", system.ActivePowerPlan()) << "this Wine reads the active plan: the path below is not reached";
    EXPECT_EQ(std::nullopt, system.PowerPlanExists(kHighPerformancePlan));
    EXPECT_EQ("", system.PowerPlanName(kBalancedPlan));

    TestFolder folder;
    folder.Write("Settings.ini", "[Settings]\r\nPowerPlan=HighPerformance\r\n");
    RecordingLogSink log;
    BoostLists lists;
    const BoostSummary summary = RunBoostPhases(system, log, lists, folder.Path(), folder.File("Settings.ini"));
    EXPECT_EQ("", summary.powerPlan);
    const auto planLines = std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& line) {
        return line.text.rfind("LNG23", 0) == 0 || line.text.rfind("LNG24", 0) == 0;
    });
    EXPECT_EQ(1, planLines);
    EXPECT_NE(log.lines.end(), std::find(log.lines.begin(), log.lines.end(), Stamped("LNG231")));
    EXPECT_FALSE(folder.Exists(kPowerPlanFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kPowerPlanFile)));

    // Nothing recorded, so the restore has nothing of the plan to do or say.
    RecordingLogSink restoreLog;
    std::vector<UndoneChange> undone;
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, restoreLog, folder.Path(), kStopWaitBudgetMs, &undone));
    EXPECT_TRUE(std::none_of(undone.begin(), undone.end(),
                             [](const UndoneChange& change) { return change.kind == UndoneKind::PowerPlan; }));
    EXPECT_TRUE(std::none_of(restoreLog.lines.begin(), restoreLog.lines.end(),
                             [](const LogLine& line) { return line.text.rfind("LNG23", 0) == 0; }));
}

}  // namespace
