#pragma once
// How many records each state file in a folder still holds, for the coordinator's offers and the
// status it gives.
#include <string>

#include "runs/run_coordinator.h"

// A state file that is there but cannot be read (held open without sharing, no access, a folder of
// that name) counts as one record: something may be waiting in it, so Restore stays offered.
StateRecordCounts CountStateRecords(const std::string& folder);
