#include "engine/boost_run.h"

#include "engine/log_texts.h"
#include "engine/memory_phase.h"
#include "engine/process_phases.h"
#include "engine/service_phase.h"
#include "lists/state_files.h"

// A phase whose state file cannot be created does not run: without a record there is no change.
// Its header and closing lines are logged all the same. Each state file is closed at its phase's end.
void RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder) {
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
    ReleaseMemory(system, log);

    LogGap(log);
    LogText(log, log_key::kProgramsHeader);
    if (const auto file = CreateStateFile(folder, kRaisedPriorityFile)) RaiseListedProcesses(system, log, lists, *file);
    LogText(log, log_key::kPrioritiesRaised);
}
