#pragma once
// The restore: undoes the last boost from the state files in folder, last line first, in four
// phases (services, programs, priorities, and the power plan of power_plan_phase.h). Each service
// and program line is cut off its file once dealt with, so every record is undone exactly once
// even when a restore is cut short; the priority file is read whole, worked and then removed.
// Services still stopping are waited for, within one budget for the whole restore, on the calling
// thread; one still stopping when it is spent stays recorded for the next restore. A record that
// cannot be undone is logged as not restored. Programs are started only by the desktop user's
// shell; while it cannot be reached, or when it is lost midway and cannot be found again, they
// stay recorded. A state file that cannot be opened stays as it is, with every record in it, and
// is named in the log. A phase whose file does not exist logs nothing, so a restore with nothing
// to undo is silent.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/boost_session.h"
#include "engine/log_sink.h"
#include "engine/restore_check.h"
#include "engine/system_control.h"

enum class RestoreOutcome {
    Done,         // nothing is left for a later restore
    RecordsKept,  // a state file could not be opened, a service was still stopping, or the desktop's
                  // shell was not reached: their records wait for the next restore
};

// How long one restore may wait, all services together, for services still finishing their work
// after the boost's stop request. Enough for an indexer or an update service to wind down; not so
// long that a hung service holds the restore. A service still stopping after it keeps its record.
inline constexpr std::uint64_t kStopWaitBudgetMs = 30000;

// undone: when given, receives each change the restore dealt with, for the check that follows
// (restore_check.h). only: when given, the restore deals with the records of these changes alone
// (what a game's end undoes, boost_session.h) and leaves every other line where it is.
RestoreOutcome RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder,
                                std::uint64_t stopWaitBudgetMs = kStopWaitBudgetMs,
                                std::vector<UndoneChange>* undone = nullptr, const std::set<ChangeKey>* only = nullptr);
