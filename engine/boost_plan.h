#pragma once
// A preview of a boost: what a boost started now would stop, end and raise, and which listed
// services and programs an exclusion would spare, each with the list file and line that decided it.
// It is made by the deciders the boost phases act on (boost_decisions.h) and touches nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/boost_decisions.h"
#include "engine/log_sink.h"
#include "engine/power_plan_phase.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/profiles.h"

enum class PlannedAction { StopService, EndProgram, RaiseProgram };

struct PlannedChange {
    PlannedAction action = PlannedAction::StopService;
    bool spared = false;   // an exclusion keeps the boost from it
    std::string name;      // the service's name or the program's file name
    std::string record;    // the state-file line the boost will write; "" when spared
    EntryOrigin listedBy;  // the entry that names it
    EntryOrigin sparedBy;  // the exclusion's entry, when spared
    // A raise's process: its id and start time, as the record's details will name them.
    DWORD processId = 0;
    std::uint64_t startTime = 0;
    bool operator==(const PlannedChange&) const = default;
};

// The services first, then the programs to end, then those to raise, each in the order the boost
// meets them. A program planned to end is not planned to be raised: the boost's priority phase
// no longer sees it.
struct BoostPlan {
    std::vector<PlannedChange> changes;
    PowerPlanSource powerPlanSource;  // the PowerPlan= followed, and where it is written
    PlanSwitchDecision powerPlan;     // what the boost would do with it
};

// Reloads lists from the list files in folder (through profile when there is one) and works out
// the plan of a boost the user starts, its power plan by the settings file in folder.
BoostPlan PlanBoost(ISystemControl& system, BoostLists& lists, const std::string& folder,
                    const Profile* profile = nullptr);
// The plan of a boost of lists as they are loaded; with games, of a boost a game set off (no game
// ended, the game raised as game says: boost_decisions.h).
BoostPlan PlanLoadedBoost(ISystemControl& system, const BoostLists& lists, const GameLists* games = nullptr,
                          OwnGame game = {});

// The plan as the log shows it: a header, one line per change or spared entry, the power plan's
// line, a closing line.
// system: where the plans' names are read.
void LogBoostPlan(ISystemControl& system, ILogSink& log, const BoostPlan& plan, const std::string& profile = {});
