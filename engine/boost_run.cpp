#include "engine/boost_run.h"

#include "engine/log_texts.h"
#include "engine/memory_phase.h"
#include "engine/process_phases.h"
#include "engine/service_phase.h"
#include "lists/state_files.h"

// Without its state file a phase changes nothing, since a change nobody recorded could never be
// undone; its header and closing lines still appear. Each file closes when its phase ends.
void RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder,
                    const std::string& settingsPath) {
    LoadBoostLists(lists, folder);

    LogGap(log);
    LogText(log, log_key::kServicesHeader);
    if (const auto file = CreateStateFile(folder, kServicesStoppedFile)) StopListedServices(system, log, lists, *file);
    LogText(log, log_key::kServicesDone);

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    if (const auto file = CreateStateFile(folder, kProcessStoppedFile)) EndListedProcesses(system, log, lists, *file);
    LogText(log, log_key::kProgramsEnded);

    LogGap(log);
    LogText(log, log_key::kMemoryHeader);
    ReleaseMemory(system, log, ReadFreeMemoryFraction(settingsPath));

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    if (const auto file = CreateStateFile(folder, kRaisedPriorityFile)) RaiseListedProcesses(system, log, lists, *file);
    LogText(log, log_key::kPrioritiesRaised);
}
