// The power plan's decisions: which plan a PowerPlan= value asks for, and what a restore does
// with a recorded switch.
#include <gtest/gtest.h>

#include "engine/power_plan_decisions.h"

namespace {

// A well-formed GUID that matches neither keyword, used to show that any such GUID is passed
// through in lower case.
constexpr const char* kCustomPlan = "a1841308-3541-4fab-bc81-f71556f20b4a";

// Blank or whitespace-only text leaves the plan alone. Keywords are matched without regard to case
// or surrounding blanks. A GUID must be in registry form, with both braces or neither, and is
// returned in lower case. So the braced Balanced GUID resolves to kBalancedPlan. Anything else is
// NotUnderstood and carries no plan.
TEST(PowerPlanSetting, TakesAGuidOrAKeywordAndNothingElse) {
    const struct {
        const char* text;
        PowerPlanSetting expected;
    } cases[] = {
        {"", {PowerPlanAsk::LeaveAlone, ""}},
        {"  \t ", {PowerPlanAsk::LeaveAlone, ""}},
        {"HighPerformance", {PowerPlanAsk::Switch, kHighPerformancePlan}},
        {"highperformance", {PowerPlanAsk::Switch, kHighPerformancePlan}},
        {" HIGHPERFORMANCE\t", {PowerPlanAsk::Switch, kHighPerformancePlan}},
        {"Balanced", {PowerPlanAsk::Switch, kBalancedPlan}},
        {"bAlAnCeD", {PowerPlanAsk::Switch, kBalancedPlan}},
        {"a1841308-3541-4fab-bc81-f71556f20b4a", {PowerPlanAsk::Switch, kCustomPlan}},
        {"{A1841308-3541-4FAB-BC81-F71556F20B4A}", {PowerPlanAsk::Switch, kCustomPlan}},
        {"{381b4222-f694-41f0-9685-ff5bb260df2e}", {PowerPlanAsk::Switch, kBalancedPlan}},
        // Not a keyword: other spellings, the plan's shown name, another language.
        {"High Performance", {PowerPlanAsk::NotUnderstood, ""}},
        {"High performance", {PowerPlanAsk::NotUnderstood, ""}},
        {"Ausbalanciert", {PowerPlanAsk::NotUnderstood, ""}},
        {"Ultimate", {PowerPlanAsk::NotUnderstood, ""}},
        // Not a GUID in registry form.
        {"a1841308-3541-4fab-bc81-f71556f20b4", {PowerPlanAsk::NotUnderstood, ""}},    // a digit short
        {"a1841308-3541-4fab-bc81-f71556f20b4ab", {PowerPlanAsk::NotUnderstood, ""}},  // one too many
        {"a18413083541-4fab-bc81-f71556f20b4a-", {PowerPlanAsk::NotUnderstood, ""}},   // dash misplaced
        {"g1841308-3541-4fab-bc81-f71556f20b4a", {PowerPlanAsk::NotUnderstood, ""}},   // no hex digit
        {"{a1841308-3541-4fab-bc81-f71556f20b4a", {PowerPlanAsk::NotUnderstood, ""}},  // one brace
        {"(a1841308-3541-4fab-bc81-f71556f20b4a)", {PowerPlanAsk::NotUnderstood, ""}},
        {"a184130835414fabbc81f71556f20b4a", {PowerPlanAsk::NotUnderstood, ""}},  // no dashes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ParsePowerPlanSetting(c.text)) << '"' << c.text << '"';
    }
}

// The decision depends on the plan active now. The boost's plan gives SetBack, the plan from
// before gives AlreadyBack, and any other plan gives UserChose. An empty reading, meaning the
// active plan could not be read, gives Keep.
TEST(PowerPlanRestore, SetsBackOnlyWhileTheBoostsPlanIsActive) {
    const std::string before = kBalancedPlan;
    const std::string boosted = kHighPerformancePlan;
    const struct {
        const char* name;
        std::string activeNow;
        PowerPlanRestoreStep expected;
    } cases[] = {
        {"the boost's plan is still active", boosted, PowerPlanRestoreStep::SetBack},
        {"the plan before is active again", before, PowerPlanRestoreStep::AlreadyBack},
        {"the user chose a third plan", kCustomPlan, PowerPlanRestoreStep::UserChose},
        {"the active plan cannot be read", "", PowerPlanRestoreStep::Keep},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, DecidePowerPlanRestore(before, boosted, c.activeNow)) << c.name;
    }
}

}  // namespace
