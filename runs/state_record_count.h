#pragma once
// How many records each state file in a folder still holds, for the coordinator's offers and the
// status it gives.
#include <string>

#include "runs/run_coordinator.h"

// A state file that is there but cannot be read (held open without sharing, no access, a folder of
// that name) counts as one record: something may be waiting in it, so Restore stays offered.
// Records of programs ended for another user than desktopUserSid count apart (othersPrograms): a
// restore here leaves them for their owner, so they offer no Restore to this user.
StateRecordCounts CountStateRecords(const std::string& folder, const std::string& desktopUserSid);
// The same for the user at this session's desktop.
StateRecordCounts CountStateRecords(const std::string& folder);
