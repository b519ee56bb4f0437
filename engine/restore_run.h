#pragma once
// The restore: undoes the last boost from the state files in folder, last line first, in three
// phases (services, programs, priorities), removing each file once worked through. A phase whose
// file does not exist logs nothing, so a restore with nothing to undo is silent.
#include <string>

#include "engine/log_sink.h"
#include "engine/system_control.h"

void RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder);
