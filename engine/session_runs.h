#pragma once
// Boosts and restores as parts of one boosted session (boost_session.h): the bookkeeping of who
// holds which record, kept in step with the state files, and the runs that carry out what the
// session asks. A joiner's wish is worked out by the same deciders the boost acts on
// (boost_decisions.h, through the plan of boost_plan.h), so the session asks for exactly the
// changes the boost would make.
#include <set>
#include <string>
#include <vector>

#include "engine/boost_decisions.h"
#include "engine/boost_session.h"
#include "engine/boost_summary.h"
#include "engine/log_sink.h"
#include "engine/restore_check.h"
#include "engine/restore_run.h"
#include "engine/run_types.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/profiles.h"
#include "lists/record_details.h"

// What a boost of lists (with games: one a game set off, raising game as it says) would change on
// the machine now, the held records (services stopped, programs ended) among it, and which of those
// their exclusions name. Raises are never spared: exclusions do not reach the priority list.
SessionWish WorkOutWish(ISystemControl& system, const BoostLists& lists, const GameLists* games,
                        const std::set<ChangeKey>& held, OwnGame game = {});

// Brings the session in step with the state files in folder: a record on disk the session does not
// hold is taken in, as maker's new record when its details name maker, else as found (kept by a
// restore, written by an earlier run or version); a record the session holds that is gone from a
// readable state file is forgotten.
void MatchSessionToStateFiles(BoostSession& session, const std::string& folder, const RecordOwner* maker);

// A boost through profile (null: the lists beside the program) that joins the session as owner:
// what records of other joiners hold is left as it is, what owner's exclusions spare of them is
// undone first, and the memory step (with its share) runs only for the session's first joiner.
// game: the process of the game that set the boost off, which it raises (boost_run.h).
// The lists are reloaded from folder. With nobody in and nothing held, this is a plain boost.
BoostSummary RunSessionBoost(ISystemControl& system, ILogSink& log, BoostSession& session, BoostLists& lists,
                             const std::string& folder, const std::string& settingsPath, BoostCause cause,
                             const RecordOwner& owner, const Profile* profile, DWORD game = 0);

// A game of owner's profile leaves the session, its process gameProcess having ended: the records
// of its raise of itself are taken off the state files in folder at once, without a line, since
// there is no class left to give back. The changes returned are those a restore must undo now
// (RunSessionRestore). A record that cannot be taken off now is found again by the next run, and
// undone by a later restore, which finds its process gone.
std::set<ChangeKey> LeaveSession(BoostSession& session, const std::string& folder, const RecordOwner& owner,
                                 DWORD gameProcess);

// A restore of the session: of the chosen changes alone (what a game's leave returned), or of
// everything when only is null (the user's restore, the start-up restore), which ends the session.
// Records the restore keeps for later stay known to the session.
RestoreOutcome RunSessionRestore(ISystemControl& system, ILogSink& log, BoostSession& session,
                                 const std::string& folder, const std::set<ChangeKey>* only,
                                 std::vector<UndoneChange>* undone = nullptr);
