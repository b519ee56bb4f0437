#include "engine/service_phase.h"

#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "engine/recorded_change.h"

std::size_t StopListedServices(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                               StateFile& stoppedFile, const RecordKeeping* details) {
    const ServiceConnection connection(system);
    const ServiceDecider decider(lists);
    std::size_t stopped = 0;
    for (const ServiceInfo& service : system.EnumerateServices()) {
        SubjectTexts subjects = reader.Service(service);
        const Decision decision = decider.Decide(service, subjects);
        if (decision.verdict != Verdict::Change) continue;
        if (details && details->Holds(ChangeKind::StopService, decision.record)) continue;
        // A service already stopped, or one that refuses, keeps no record.
        const ChangeOutcome outcome = MakeRecordedChange(
            stoppedFile, decision.record, [&] { return system.StopActiveService(service.name); }, details);
        if (outcome == ChangeOutcome::RecordFailed) {
            LogRecordNotWritten(log, stoppedFile.FileName());
            return stopped;
        }
        if (outcome == ChangeOutcome::Made) {
            ++stopped;
            LogText(log, log_key::kServiceStopped, {service.name, log.LookupText(log_key::kServiceWord)});
        } else if (outcome == ChangeOutcome::Unrecordable) {
            LogText(log, log_key::kNotRecordable, {service.name});
        }
    }
    return stopped;
}
