#include "engine/boost_run.h"

#include "engine/boost_summary.h"
#include "engine/log_texts.h"
#include "engine/memory_phase.h"
#include "engine/power_plan_phase.h"
#include "engine/process_phases.h"
#include "engine/recorded_change.h"
#include "engine/service_phase.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

namespace {

// Runs a phase with its state file, its records written after any a restore left for later;
// without the file the phase changes nothing, since a change nobody recorded could never be
// undone, and says so. The details file beside it first loses the details of lines no longer there.
template <typename Phase>
void RunRecordedPhase(ILogSink& log, const std::string& folder, const char* fileName, RecordKeeping writer,
                      Phase phase) {
    PruneDetails(folder, fileName);
    if (const auto file = CreateStateFile(folder, fileName)) {
        const auto details = CreateStateFile(folder, DetailsFileName(fileName));
        writer.file = details.get();
        phase(*file, &writer);
    } else {
        LogRecordNotWritten(log, fileName);
    }
}

}  // namespace

// Each phase is set off by a gap and a header line and closed by its own line, whatever it did.
// Each state file closes when its phase ends.
BoostSummary RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder,
                            const std::string& settingsPath, BoostCause cause, SubjectReads reads,
                            const RecordOwner* owner, const std::set<ChangeKey>* held, const Profile* profile,
                            bool memoryStep, const std::optional<std::string>& powerPlan, DWORD game) {
    LoadProfileBoostLists(lists, folder, profile);
    SubjectReader reader(system, reads);  // one for the whole boost: its version strings serve both phases
    GameLists loadedGames;
    const GameLists* games = nullptr;  // only a boost a game set off treats games apart
    if (cause == BoostCause::GameStarted) {
        LoadGameLists(loadedGames, folder);
        AddProfileGames(loadedGames, folder);  // a game any profile names is a game too
        games = &loadedGames;
    }
    const OwnGame ownGame{games ? game : 0, !profile || profile->settings.raiseGame};
    const std::string profileName = profile ? profile->name : std::string();

    // A manual boost through a profile stays the user's: no game's end may undo it.
    RecordKeeping details;
    details.owner = owner                       ? *owner
                    : cause == BoostCause::User ? RecordOwner{OwnerKind::Manual, {}}
                                                : RecordOwner{OwnerKind::Profile, profileName};
    details.userSid = system.DesktopUserSid();
    details.held = held;
    BoostSummary summary;
    summary.owners.push_back(details.owner);
    if (profile && details.owner.kind != OwnerKind::Profile)
        summary.owners.push_back({OwnerKind::Profile, profileName});

    LogGap(log);
    LogText(log, log_key::kServicesHeader);
    RunRecordedPhase(log, folder, kServicesStoppedFile, details, [&](StateFile& file, const RecordKeeping* writer) {
        summary.servicesStopped = StopListedServices(system, log, lists, reader, file, writer);
    });
    LogText(log, log_key::kServicesDone);

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    RunRecordedPhase(log, folder, kProcessStoppedFile, details, [&](StateFile& file, const RecordKeeping* writer) {
        summary.programsEnded = EndListedProcesses(system, log, lists, reader, file, games, writer);
    });
    LogText(log, log_key::kProgramsEnded);

    if (memoryStep) {
        LogGap(log);
        LogText(log, log_key::kMemoryHeader);
        const MemoryReadings memory = ReleaseMemory(
            system, log,
            FreeMemoryFraction(settingsPath, profile ? profile->settings.freeMemoryPercent : std::nullopt));
        summary.memoryBefore = memory.before;
        summary.memoryAfter = memory.after;
    }

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    RunRecordedPhase(log, folder, kRaisedPriorityFile, details, [&](StateFile& file, const RecordKeeping* writer) {
        summary.programsRaised = RaiseListedProcesses(system, log, lists, reader, file, writer, ownGame);
    });
    LogText(log, log_key::kPrioritiesRaised);

    const std::string plan = powerPlan ? *powerPlan : PowerPlanSettingFor(profile, settingsPath).setting;
    summary.powerPlan = SwitchPowerPlan(system, log, folder, plan, details);

    LogGap(log);
    log.AddLogLine(SummaryText(summary, log), true);
    return summary;
}
