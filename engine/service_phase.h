#pragma once
// The service phase of a boost: stops the services the services list names and its exclusion
// list does not. Each service's name is recorded before its stop request is sent and taken back when
// the request fails; when the record cannot be written, the phase logs so and stops.
#include "engine/log_sink.h"
#include "engine/recorded_change.h"
#include "engine/subject_reader.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/state_files.h"

// The services are listed and stopped over one connection to the service control manager.
// The number of services it stopped.
std::size_t StopListedServices(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                               StateFile& stoppedFile, const RecordKeeping* details = nullptr);
