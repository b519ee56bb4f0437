#pragma once
// The restore: undoes the last boost from the state files in folder, last line first, in three
// phases (services, programs, priorities). Each service and program line is cut off its file once
// dealt with, so every record is undone exactly once even when a restore is cut short; the
// priority file is worked as a whole and then removed. Services still stopping are waited for,
// within one budget for the whole restore, on the calling thread. A record that cannot be undone
// is logged as not restored. Programs are started only through the desktop user's shell; while it
// cannot be reached they stay recorded. A phase whose file does not exist logs nothing, so a
// restore with nothing to undo is silent.
#include <string>

#include "engine/log_sink.h"
#include "engine/system_control.h"

enum class RestoreOutcome {
    Done,          // nothing is left for a later restore
    ProgramsKept,  // the desktop's shell could not be reached: the programs wait for the next restore
};

RestoreOutcome RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder);
