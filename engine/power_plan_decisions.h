#pragma once
// What the boost and the restore decide about the power plan, apart from the system: which plan a
// setting asks for, and what a restore does with the plan it recorded.
#include <optional>
#include <string>
#include <string_view>

// Windows' built-in plans, by the GUIDs Microsoft documents for them (GUID_MIN_POWER_SAVINGS and
// GUID_TYPICAL_POWER_SAVINGS), in the form the system control layer names plans in.
inline constexpr const char* kHighPerformancePlan = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
inline constexpr const char* kBalancedPlan = "381b4222-f694-41f0-9685-ff5bb260df2e";

// A GUID in registry form, with or without braces, in any case: lower-case and without braces
// ("381b4222-f694-41f0-9685-ff5bb260df2e"); none for anything else.
std::optional<std::string> CanonicalPlanGuid(std::string_view text);

enum class PowerPlanAsk {
    LeaveAlone,     // the setting is empty: the boost does not touch the plan
    Switch,         // switch to guid
    NotUnderstood,  // neither a GUID nor a keyword: logged, and the plan left alone
};
struct PowerPlanSetting {
    PowerPlanAsk ask = PowerPlanAsk::LeaveAlone;
    std::string guid;  // only for Switch
    bool operator==(const PowerPlanSetting&) const = default;
};

// A PowerPlan= value: a plan's GUID, or HighPerformance or Balanced in any case; spaces and tabs
// around it do not count.
PowerPlanSetting ParsePowerPlanSetting(std::string_view text);

// What a restore does with a recorded switch, seeing the plan active now.
enum class PowerPlanRestoreStep {
    SetBack,      // the boost's plan is still active: the recorded one goes back
    AlreadyBack,  // the recorded plan is active again: nothing to set
    UserChose,    // another plan was chosen since the boost: it stays
    Keep,         // the active plan cannot be read: the record waits for the next restore
};
PowerPlanRestoreStep DecidePowerPlanRestore(const std::string& original, const std::string& switchedTo,
                                            const std::string& activeNow);
