#pragma once
// The two boost phases that act on running programs. Each takes a fresh process snapshot and
// matches every process by its executable's file name, full path, product and company names.
#include "engine/boost_decisions.h"
#include "engine/log_sink.h"
#include "engine/recorded_change.h"
#include "engine/subject_reader.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/profiles.h"
#include "lists/state_files.h"

// Each change is recorded before it is made (MakeRecordedChange); a phase whose record cannot be
// written logs so once and changes nothing more. A process whose path cannot be read is never
// touched: its change could not be undone; nor one whose record would not read back whole (a path
// longer than a state file's line), which is logged. A process that has ended, passed its id to
// another program or refuses the change by the time it is made is left alone and logged.

// Ends the programs the process list names and its exclusion list does not, and records each
// one's executable path. Never ends this program's own process nor one Windows marks critical,
// nor a process whose id has passed to another program since the snapshot; with games, never a
// program that counts as a game either. Each record's details name the user the program ran as.
// The number of programs it ended.
std::size_t EndListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                               StateFile& endedFile, const GameLists* games = nullptr,
                               const RecordKeeping* details = nullptr);

// Puts the programs the high-priority list names into the high class, recording the class each
// had, and the boost's own game as game says (RaiseDecider). One whose class cannot be read is
// skipped, since nothing could put it back. Each record's details name the process and its start
// time, so that the restore can open it by its id.
// The number of programs it raised.
std::size_t RaiseListedProcesses(ISystemControl& system, ILogSink& log, const BoostLists& lists, SubjectReader& reader,
                                 StateFile& raisedFile, const RecordKeeping* details = nullptr, OwnGame game = {});

// True when the game list names the process and the games' exclusion list does not.
bool IsListedGame(ISystemControl& system, const GameLists& games, const ProcessInfo& process);

// Which profile a program gets as a game (ChooseGameProfile), its subjects read as the game lists
// match them.
GameProfileChoice ChooseGame(ISystemControl& system, const GameLists& games, const std::vector<Profile>& profiles,
                             const ProcessInfo& process);
