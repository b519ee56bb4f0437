#include "engine/service_phase.h"

#include "engine/log_texts.h"
#include "engine/recorded_change.h"

void StopListedServices(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                        StateFile& stoppedFile) {
    const ServiceConnection connection(system);
    const EntryList listed = LowerCasedPatterns(lists.services, kServiceEntryFields);
    const EntryList excluded = LowerCasedPatterns(lists.servicesExclusion, kServiceEntryFields);
    for (const ServiceInfo& service : system.EnumerateServices()) {
        SubjectTexts subjects = reader.Service(service);
        if (!subjects.MatchesAny(listed) || subjects.MatchesAny(excluded)) continue;
        // A service already stopped, or one that refuses, keeps no record.
        const ChangeOutcome outcome =
            MakeRecordedChange(stoppedFile, service.name, [&] { return system.StopActiveService(service.name); });
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, stoppedFile.FileName());
            return;
        }
        if (outcome == ChangeOutcome::Made) {
            LogText(log, log_key::kServiceStopped, {service.name, log.LookupText(log_key::kServiceWord)});
        } else if (outcome == ChangeOutcome::Unrecordable) {
            LogText(log, log_key::kNotRecordable, {service.name});
        }
    }
}
