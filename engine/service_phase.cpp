#include "engine/service_phase.h"

#include <algorithm>

#include "engine/log_texts.h"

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
        if (!system.StopActiveService(service.name)) continue;  // already stopped or refused: no record
        LogText(log, log_key::kServiceStopped, {service.name, log.LookupText(log_key::kServiceWord)});
        WriteStateLine(stoppedFile, service.name);
    }
}
