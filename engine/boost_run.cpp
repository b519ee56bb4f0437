#include "engine/boost_run.h"

#include "engine/log_texts.h"
#include "engine/memory_phase.h"
#include "engine/process_phases.h"
#include "engine/recorded_change.h"
#include "engine/service_phase.h"
#include "lists/state_files.h"

namespace {

// Runs a phase with its state file, its records written after any a restore left for later;
// without the file the phase changes nothing, since a change nobody recorded could never be
// undone, and says so.
template <typename Phase>
void RunRecordedPhase(ILogSink& log, const std::string& folder, const char* fileName, Phase phase) {
    if (const auto file = CreateStateFile(folder, fileName)) {
        phase(*file);
    } else {
        LogRecordNotWritten(log, fileName);
    }
}

}  // namespace

// Each phase is set off by a gap and a header line and closed by its own line, whatever it did.
// Each state file closes when its phase ends.
void RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder,
                    const std::string& settingsPath, BoostCause cause, SubjectReads reads) {
    LoadBoostLists(lists, folder);
    SubjectReader reader(system, reads);  // one for the whole boost: its version strings serve both phases
    GameLists loadedGames;
    const GameLists* games = nullptr;  // only a boost a game set off treats games apart
    if (cause == BoostCause::GameStarted) {
        LoadGameLists(loadedGames, folder);
        games = &loadedGames;
    }

    LogGap(log);
    LogText(log, log_key::kServicesHeader);
    RunRecordedPhase(log, folder, kServicesStoppedFile,
                     [&](StateFile& file) { StopListedServices(system, log, lists, reader, file); });
    LogText(log, log_key::kServicesDone);

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    RunRecordedPhase(log, folder, kProcessStoppedFile,
                     [&](StateFile& file) { EndListedProcesses(system, log, lists, reader, file, games); });
    LogText(log, log_key::kProgramsEnded);

    LogGap(log);
    LogText(log, log_key::kMemoryHeader);
    ReleaseMemory(system, log, ReadFreeMemoryFraction(settingsPath));

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    RunRecordedPhase(log, folder, kRaisedPriorityFile,
                     [&](StateFile& file) { RaiseListedProcesses(system, log, lists, reader, file, games); });
    LogText(log, log_key::kPrioritiesRaised);
}
