#include "engine/service_phase.h"

#include <algorithm>

#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

bool AnyEntryMatches(const EntryList& list, const ServiceInfo& service) {
    return std::any_of(list.begin(), list.end(), [&service](const ListEntry& entry) {
        return EntryMatches(entry, {service.name, service.displayName, service.binaryPath});
    });
}

}  // namespace

void StopListedServices(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& stoppedFile) {
    for (const ServiceInfo& service : system.EnumerateServices()) {
        if (!AnyEntryMatches(lists.services, service) || AnyEntryMatches(lists.servicesExclusion, service)) continue;
        // A service already stopped, or one that refuses, keeps no record.
        const ChangeOutcome outcome =
            MakeRecordedChange(stoppedFile, service.name, [&] { return system.StopActiveService(service.name); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, stoppedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) {
            LogText(log, log_key::kServiceStopped, {service.name, log.LookupText(log_key::kServiceWord)});
        }
    }
}
