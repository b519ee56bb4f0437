/*
 * Carries the power plan from setting to record and back. A boost takes PowerPlan= from a profile
 * or the settings file, and DecidePlanSwitch weighs it against the active plan and any pending
 * record. SwitchPowerPlan then either logs why nothing is done or writes the record, with its
 * details file, before asking Windows to switch. RestorePowerPlan later works through the record
 * file from its last line, setting the original back, leaving the user's choice, or keeping the
 * record for another restore.
 */
#include "engine/power_plan_phase.h"

#include "app/paths.h"
#include "app/settings.h"
#include "engine/log_texts.h"
#include "engine/power_plan_decisions.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

namespace {

constexpr const char* kPowerPlanKey = "PowerPlan";

// A record on disk, or something there that cannot be read and so may hold one.
bool RecordWaiting(const std::string& folder) {
    const auto records = ReadStateRecords(JoinPath(folder, kPowerPlanFile));
    // A record file that cannot be read counts as waiting, so a boost never writes over a record
    // it could not read.
    return !records || !records->empty();
}

// The asked plan made active, its record first. The name switched to, or "".
std::string RecordAndSwitch(ISystemControl& system, ILogSink& log, const std::string& folder,
                            const PowerPlanRecord& record, RecordKeeping keeping) {
    PruneDetails(folder, kPowerPlanFile);
    const auto file = CreateStateFile(folder, kPowerPlanFile);
    if (!file) {
        LogRecordNotWritten(log, kPowerPlanFile);
        return {};
    }
    const auto details = CreateStateFile(folder, DetailsFileName(kPowerPlanFile));
    // keeping is this call's own copy, so pointing its file at the details file leaves the
    // caller's untouched.
    keeping.file = details.get();
    const std::string asked = PowerPlanShownName(system, record.switchedTo);
    // MakeRecordedChange writes the state line before it calls the lambda. Both record failures
    // log the record as not written and return an empty name.
    switch (MakeRecordedChange(
        *file, PowerPlanStateLine(record), [&] { return system.SetActivePowerPlan(record.switchedTo); }, &keeping)) {
    case ChangeOutcome::Made:
        LogText(log, log_key::kPlanSwitched, {asked, PowerPlanShownName(system, record.original)});
        return asked;
    case ChangeOutcome::NotMade: LogText(log, log_key::kPlanRefused, {asked}); break;
    case ChangeOutcome::Unrecordable:
    case ChangeOutcome::RecordFailed: LogRecordNotWritten(log, kPowerPlanFile); break;
    }
    return {};
}

}  // namespace

std::string ReadPowerPlanSetting(const std::string& settingsPath) {
    return ReadSettingText(kSettingsSection, kPowerPlanKey, "", settingsPath);
}

std::string PowerPlanShownName(ISystemControl& system, const std::string& guid) {
    std::string name = system.PowerPlanName(guid);
    // An empty name means Windows did not give one, so the GUID is shown instead.
    return name.empty() ? guid : name;
}

PowerPlanSource PowerPlanSettingFor(const Profile* profile, const std::string& settingsPath) {
    // Only a non-empty profile setting wins. An empty one falls through to the settings file, so a
    // profile cannot ask to leave the plan alone when Settings.ini sets one.
    if (profile && !profile->settings.powerPlan.empty()) {
        return {profile->settings.powerPlan, ProfileFileName(profile->name, kProfileSettingsFile)};
    }
    return {ReadPowerPlanSetting(settingsPath), FileNameFromPath(settingsPath)};
}

PlanSwitchDecision DecidePlanSwitch(ISystemControl& system, const std::string& folder, std::string_view setting,
                                    bool held) {
    PlanSwitchDecision decision;
    const PowerPlanSetting asked = ParsePowerPlanSetting(setting);
    // An empty setting returns the default decision, LeaveAlone, with neither GUID filled.
    if (asked.ask == PowerPlanAsk::LeaveAlone) return decision;
    // decided sets the step and returns a copy, so each early exit carries whatever active and
    // asked were read so far.
    const auto decided = [&decision](PlanSwitchStep step) {
        decision.step = step;
        return decision;
    };
    if (asked.ask == PowerPlanAsk::NotUnderstood) return decided(PlanSwitchStep::NotUnderstood);
    decision.asked = asked.guid;
    if (held || RecordWaiting(folder)) return decided(PlanSwitchStep::RecordWaiting);
    decision.active = system.ActivePowerPlan();
    if (decision.active.empty()) return decided(PlanSwitchStep::Unreadable);
    // Plain equality relies on ActivePowerPlan giving the same lower-case form that
    // CanonicalPlanGuid returns.
    if (decision.active == asked.guid) return decided(PlanSwitchStep::AlreadyActive);
    // Unknown (the plans cannot be listed) is tried: Windows refuses a plan it does not have.
    if (system.PowerPlanExists(asked.guid) == false) return decided(PlanSwitchStep::Missing);
    return decided(PlanSwitchStep::Switch);
}

void LogPlanLeftAlone(ISystemControl& system, ILogSink& log, const PlanSwitchDecision& decision,
                      std::string_view setting) {
    switch (decision.step) {
    // Nothing is logged for these two: LeaveAlone is silent, and a switch logs its own outcome in
    // RecordAndSwitch.
    case PlanSwitchStep::LeaveAlone:
    case PlanSwitchStep::Switch: return;
    case PlanSwitchStep::NotUnderstood: LogText(log, log_key::kPlanNotUnderstood, {setting}); return;
    case PlanSwitchStep::RecordWaiting: LogText(log, log_key::kPlanRecordWaiting); return;
    case PlanSwitchStep::Unreadable: LogText(log, log_key::kPlanUnreadable); return;
    case PlanSwitchStep::AlreadyActive:
        LogText(log, log_key::kPlanAlreadyActive, {PowerPlanShownName(system, decision.active)});
        return;
    case PlanSwitchStep::Missing: LogText(log, log_key::kPlanMissing, {decision.asked}); return;
    }
}

std::string SwitchPowerPlan(ISystemControl& system, ILogSink& log, const std::string& folder, std::string_view setting,
                            RecordKeeping keeping) {
    const PlanSwitchDecision decision =
        DecidePlanSwitch(system, folder, setting, keeping.Holds(ChangeKind::SwitchPowerPlan, ""));
    if (decision.step == PlanSwitchStep::LeaveAlone) return {};
    // The gap comes only after LeaveAlone has returned, so an empty setting leaves the log
    // untouched.
    LogGap(log);
    if (decision.step != PlanSwitchStep::Switch) {
        LogPlanLeftAlone(system, log, decision, setting);
        return {};
    }
    // The record pairs the plan read as active in the decision with the asked GUID. keeping is
    // moved in, since RecordAndSwitch sets its file.
    return RecordAndSwitch(system, log, folder, {decision.active, decision.asked}, std::move(keeping));
}

bool RestorePowerPlan(ISystemControl& system, ILogSink& log, const std::string& folder, bool take,
                      std::vector<UndoneChange>& undone) {
    const std::string path = JoinPath(folder, kPowerPlanFile);
    // Without take, or with no record file, there is nothing to undo and the restore counts as
    // complete.
    if (!take || ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    LogGap(log);
    const auto lines = PendingStateLines::Open(path);
    if (!lines) {
        LogText(log, log_key::kRecordsKept, {kPowerPlanFile});
        return false;
    }
    // One line as a rule; should there be more, the last written goes first, as in every phase.
    while (!lines->Empty()) {
        PowerPlanRecord record;
        const auto original =
            ParsePowerPlanStateLine(lines->Last(), record) ? CanonicalPlanGuid(record.original) : std::nullopt;
        const auto switchedTo = original ? CanonicalPlanGuid(record.switchedTo) : std::nullopt;
        if (!switchedTo) {
            // Not a record a boost writes: nothing could ever act on it.
            LogText(log, log_key::kPlanRecordNotUnderstood, {lines->Last()});
            lines->DropLast();
            continue;
        }
        const std::string active = system.ActivePowerPlan();
        switch (DecidePowerPlanRestore(*original, *switchedTo, active)) {
        // Returning here leaves this line, and every earlier one, in the file for the next
        // restore.
        case PowerPlanRestoreStep::Keep: LogText(log, log_key::kPlanKept); return false;
        case PowerPlanRestoreStep::UserChose:
            lines->DropLast();
            LogText(log, log_key::kPlanUserChose, {PowerPlanShownName(system, active)});
            continue;
        case PowerPlanRestoreStep::AlreadyBack: break;
        case PowerPlanRestoreStep::SetBack:
            // A refused set is told apart from a deleted plan. Only a definite false from
            // PowerPlanExists drops the record; an unknown answer keeps it.
            if (system.SetActivePowerPlan(*original)) break;
            if (system.PowerPlanExists(*original) == false) {
                // Deleted since the boost: no restore could ever set it.
                lines->DropLast();
                LogText(log, log_key::kPlanGone, {*original});
                // The plan goes to undone marked as not set back.
                undone.push_back({UndoneKind::PowerPlan, *original, false});
                continue;
            }
            LogText(log, log_key::kPlanKept);
            return false;
        }
        // AlreadyBack and a successful SetBack both land here: the line is dropped and the plan
        // goes to undone as back.
        lines->DropLast();
        undone.push_back({UndoneKind::PowerPlan, *original, true});
        LogText(log, log_key::kPlanBack, {PowerPlanShownName(system, *original)});
    }
    // Reached only once every line has been dropped.
    return true;
}
