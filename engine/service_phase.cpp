#include "engine/service_phase.h"

#include "engine/boost_decisions.h"
#include "engine/log_texts.h"
#include "engine/recorded_change.h"

namespace {

// True when the stop reached the service, so that the boost changed it and a restore must start it.
// A request can fail after the service got it (error 1053: its handler answered late); then the
// service is stopping or stopped. A record for a service still running does no harm: the restore
// skips it. One that was no longer running stopped by itself, and the boost had no part in it.
bool StopReachedService(ISystemControl& system, const std::string& name, StopRequestAnswer answer) {
    if (answer.Taken()) return true;
    if (answer.error == ERROR_SERVICE_NOT_ACTIVE) return false;
    const ServiceCondition condition = system.QueryServiceStatus(name).condition;
    return condition == ServiceCondition::StopPending || condition == ServiceCondition::Stopped;
}

}  // namespace

void StopListedServices(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                        StateFile& stoppedFile) {
    const ServiceConnection connection(system);
    const ServiceDecider decider(lists);
    for (const ServiceInfo& service : system.EnumerateServices()) {
        SubjectTexts subjects = reader.Service(service);
        const Decision decision = decider.Decide(service, subjects);
        if (decision.verdict != Verdict::Change) continue;
        // A service already stopped, or one that refuses, keeps no record.
        const ChangeOutcome outcome = MakeRecordedChange(stoppedFile, decision.record, [&] {
            return StopReachedService(system, service.name, system.StopActiveService(service.name));
        });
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
