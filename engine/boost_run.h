#pragma once
// The boost between the window's steps: reloads the lists, then the service, ending, memory and
// priority phases with every header and gap line, recording each change in the state files in
// folder. The dialog's RunBoost wraps it with its buttons, tray icon and log column.
#include <string>

#include "engine/log_sink.h"
#include "engine/system_control.h"
#include "lists/list_files.h"

void RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder);
