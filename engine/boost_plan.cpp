/*
 * Builds a boost preview by running the boost phases' own deciders over the services and one
 * process snapshot. Each Change or Spared decision becomes a PlannedChange that carries the list
 * file and line that decided it. PlanBoost first reloads the caller's lists and then adds the
 * power plan decision. PlanLoadedBoost plans from lists as they stand. LogBoostPlan writes a plan
 * out one log line per change.
 */
#include "engine/boost_plan.h"

#include <algorithm>
#include <string_view>

#include "app/paths.h"
#include "app/settings.h"
#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "lists/state_files.h"

namespace {

// The origin of an entry by its index; an empty origin for an index the origins do not cover
// (lists filled without them).
EntryOrigin OriginOf(const EntryOrigins& origins, std::size_t index) {
    return index < origins.size() ? origins[index] : EntryOrigin{};
}

// The change added, if any.
PlannedChange* AddDecision(BoostPlan& plan, PlannedAction action, std::string name, const Decision& decision,
                           const EntryOrigins& listed, const EntryOrigins& exclusion) {
    // Untouched, Gone and Refused decisions leave no line in the preview.
    if (decision.verdict != Verdict::Change && decision.verdict != Verdict::Spared) return nullptr;
    // The boost leaves alone what it could not record so that it reads back whole.
    if (decision.verdict == Verdict::Change && !ReadsBackAsOneLine(decision.record)) return nullptr;
    PlannedChange change;
    change.action = action;
    change.spared = decision.verdict == Verdict::Spared;
    change.name = std::move(name);
    // A spared decision carries the default empty record, since the deciders return before setting
    // one.
    change.record = decision.record;
    change.listedBy = OriginOf(listed, decision.listedEntry);
    // Raises pass no exclusion origins, so their sparedBy stays empty.
    if (change.spared) change.sparedBy = OriginOf(exclusion, decision.exclusionEntry);
    plan.changes.push_back(std::move(change));
    // Points into plan.changes, so it is valid only until the next push_back; the raise loop uses
    // it at once.
    return &plan.changes.back();
}

// Spared entries share one key for services and one for programs, whatever the action.
const char* LineKey(const PlannedChange& change) {
    if (change.spared) {
        return change.action == PlannedAction::StopService ? log_key::kPreviewSparedService
                                                           : log_key::kPreviewSparedProgram;
    }
    switch (change.action) {
    case PlannedAction::StopService: return log_key::kPreviewStop;
    case PlannedAction::EndProgram: return log_key::kPreviewEnd;
    case PlannedAction::RaiseProgram: return log_key::kPreviewRaise;
    }
    // Reached only for an action value outside the enum.
    return log_key::kPreviewStop;
}

}  // namespace

BoostPlan PlanBoost(ISystemControl& system, BoostLists& lists, const std::string& folder, const Profile* profile) {
    // The caller's lists are overwritten here, so they match what the plan was made from.
    LoadProfileBoostLists(lists, folder, profile);
    BoostPlan plan = PlanLoadedBoost(system, lists);
    plan.powerPlanSource = PowerPlanSettingFor(profile, JoinPath(folder, kSettingsFileName));
    plan.powerPlan = DecidePlanSwitch(system, folder, plan.powerPlanSource.setting, false);
    return plan;
}

BoostPlan PlanLoadedBoost(ISystemControl& system, const BoostLists& lists, const GameLists* games, OwnGame game) {
    SubjectReader reader(system);
    BoostPlan plan;
    {
        const ServiceConnection connection(system);
        const ServiceDecider decider(lists);
        for (const ServiceInfo& service : system.EnumerateServices()) {
            SubjectTexts subjects = reader.Service(service);
            AddDecision(plan, PlannedAction::StopService, service.name, decider.Decide(service, subjects),
                        lists.origins.services, lists.origins.servicesExclusion);
        }
    }
    // One snapshot serves both program phases; the ones to be ended are gone by the second.
    const std::vector<ProcessInfo> processes = system.EnumerateProcesses();
    // Ids planned to end; the raise loop skips them, since the boost's priority phase never sees
    // them.
    std::vector<DWORD> ended;
    const EndingDecider ending(system, lists, games);
    for (const ProcessInfo& process : processes) {
        SubjectTexts subjects = reader.Program(process);
        const Decision decision = ending.Decide(process, subjects);
        // Only Change verdicts count here: a spared program still runs and may be raised.
        if (decision.verdict == Verdict::Change) ended.push_back(process.id);
        AddDecision(plan, PlannedAction::EndProgram, process.fileName, decision, lists.origins.processes,
                    lists.origins.processExclusion);
    }
    const RaiseDecider raise(system, lists, game);
    for (const ProcessInfo& process : processes) {
        if (std::find(ended.begin(), ended.end(), process.id) != ended.end()) continue;
        SubjectTexts subjects = reader.Program(process);
        const Decision decision = raise.Decide(process, subjects);
        // RaiseDecider never returns Spared, so a change added here is always a Change. Decide
        // returns Change only after opened was set, which makes the dereference below valid.
        if (PlannedChange* change = AddDecision(plan, PlannedAction::RaiseProgram, process.fileName, decision,
                                                lists.origins.highPriority, {})) {
            change->processId = process.id;
            // The start time is read on the handle whose class was read, so the record names that
            // very process.
            change->startTime = decision.opened->StartTime();
        }
    }
    return plan;
}

void LogBoostPlan(ISystemControl& system, ILogSink& log, const BoostPlan& plan, const std::string& profile) {
    LogGap(log);
    if (profile.empty()) {
        LogText(log, log_key::kPreviewHeader);
    } else {
        LogText(log, log_key::kProfilePreviewHeader, {profile});
    }
    for (const PlannedChange& change : plan.changes) {
        const std::string listedLine = std::to_string(change.listedBy.line);
        if (change.spared) {
            const std::string sparedLine = std::to_string(change.sparedBy.line);
            // Arguments run name, exclusion file and line, then listing file and line, matching
            // the spared keys' placeholders.
            LogText(log, LineKey(change),
                    {change.name, change.sparedBy.fileName, sparedLine, change.listedBy.fileName, listedLine});
        } else {
            LogText(log, LineKey(change), {change.name, change.listedBy.fileName, listedLine});
        }
    }
    // Only a switch names both the asked and active plans; every other step is logged as left
    // alone, with the setting followed.
    if (plan.powerPlan.step == PlanSwitchStep::Switch) {
        LogText(log, log_key::kPreviewPlanSwitch,
                {PowerPlanShownName(system, plan.powerPlan.asked), PowerPlanShownName(system, plan.powerPlan.active)});
    } else {
        LogPlanLeftAlone(system, log, plan.powerPlan, plan.powerPlanSource.setting);
    }
    LogText(log, log_key::kPreviewDone);
}
