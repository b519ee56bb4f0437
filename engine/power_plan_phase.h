#pragma once
// The power plan's step in a boost and in a restore. The boost writes down the plan active before
// it, and the plan it switches to, in kPowerPlanFile before it switches; the restore sets the
// recorded plan back only while the boost's plan is still the active one, since any other means
// the user chose a plan since then. Plans are only switched between: the program never creates,
// changes or deletes one. Each outcome is one log line after a gap; an empty setting logs nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/log_sink.h"
#include "engine/recorded_change.h"
#include "engine/restore_check.h"
#include "engine/system_control.h"
#include "lists/profiles.h"

// PowerPlan= of the settings file at settingsPath, read afresh at every call; "" without one.
std::string ReadPowerPlanSetting(const std::string& settingsPath);

// The plan's name as Windows shows it, or its GUID when the name cannot be read.
std::string PowerPlanShownName(ISystemControl& system, const std::string& guid);

// The PowerPlan= a boost through profile follows (null: the lists beside the program): the
// profile's own wins, with or without Inherit; else the settings file's.
struct PowerPlanSource {
    std::string setting;  // as written; "" when neither sets one
    std::string file;     // where it is written: "Settings.ini" or "profiles\Name\profile.ini"
};
PowerPlanSource PowerPlanSettingFor(const Profile* profile, const std::string& settingsPath);

// What a boost does with the plan, seeing the machine now.
enum class PlanSwitchStep {
    LeaveAlone,     // no setting: nothing is said
    NotUnderstood,  // the setting is neither a GUID nor a keyword
    RecordWaiting,  // an earlier switch waits for a restore: the plan it wrote down goes back first
    Unreadable,     // Windows does not tell which plan is active
    AlreadyActive,  // the asked plan is active
    Missing,        // this PC has no such plan
    Switch,         // switch from active to asked
};
struct PlanSwitchDecision {
    PlanSwitchStep step = PlanSwitchStep::LeaveAlone;
    std::string active;  // the active plan's GUID, once read
    std::string asked;   // the GUID the setting asks for, once understood
};
// held: the session already holds a switch of the plan.
PlanSwitchDecision DecidePlanSwitch(ISystemControl& system, const std::string& folder, std::string_view setting,
                                    bool held);
// The line that says why the plan is left as it is; nothing for LeaveAlone and Switch.
void LogPlanLeftAlone(ISystemControl& system, ILogSink& log, const PlanSwitchDecision& decision,
                      std::string_view setting);

// Switches to the plan the setting (power_plan_decisions.h) asks for, its record written in folder
// first, with its details by keeping (whose file this sets). The plan is left alone when the
// setting is empty or not understood, the active plan cannot be read, the asked one is active
// already or not on this PC, or a record of an earlier switch still waits for a restore (the plan
// first written down is the one to go back to). The name of the plan switched to, or "".
std::string SwitchPowerPlan(ISystemControl& system, ILogSink& log, const std::string& folder, std::string_view setting,
                            RecordKeeping keeping);

// Works through the record in folder, if there is one and take says so: the recorded plan back,
// or the user's choice left, each dropping the record; a plan set back goes to undone for the
// check. A record that cannot be acted on now (the active plan unreadable, the plan refused)
// stays for the next restore: false then.
bool RestorePowerPlan(ISystemControl& system, ILogSink& log, const std::string& folder, bool take,
                      std::vector<UndoneChange>& undone);
