#pragma once
// The two boost phases that act on running programs. Each takes a fresh process snapshot and
// matches every process by its executable's file name, full path, product and company names.
#include "engine/log_sink.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/state_files.h"

// Ends the programs the process list names and its exclusion list does not, and records each
// one's executable path. Never ends this program's own process nor one Windows marks critical.
void EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& endedFile);

// Raises the programs the high-priority list names to the high class, and records each one's
// former class. A process whose former class cannot be read is left alone: its raise could
// never be undone.
void RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, StateFile& raisedFile);
