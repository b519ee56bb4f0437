#pragma once
// A whole boost: reloads the lists from folder (through profile when there is one: its effective
// lists, profiles.h), then runs the service, ending, memory and priority
// phases, each set off by a gap and a header line, recording every change in the state files in
// folder. The memory phase takes the profile's share, else the one of the settings file at
// settingsPath. A boost a game set off raises that game (game: its process), unless its profile
// says RaiseGame=0, and no other game the high-priority list does not name. What services
// and programs are matched by is read when a pattern needs it; reads says otherwise only to compare
// the two ways. It ends with one summary row (boost_summary.h), which it also returns. Every
// record's details name owner as its maker (by default the user's boost, with or without a profile,
// or for a boost a game set off its profile, "" being the lists beside the program); the summary
// names the profile either way. A boost that joins a session leaves the changes in held
// alone: their records are the session's already, and runs the memory step only when memoryStep
// says so (a session has one). The power plan is the one powerPlan asks for ("" for none: a
// game joining a session whose machine-wide settings are another's), else the profile's
// PowerPlan=, else the settings file's PowerPlan=.
#include <optional>
#include <set>
#include <string>

#include "engine/boost_session.h"
#include "engine/boost_summary.h"
#include "engine/log_sink.h"
#include "engine/run_types.h"
#include "engine/subject_reader.h"
#include "engine/system_control.h"
#include "lists/list_files.h"
#include "lists/profiles.h"
#include "lists/record_details.h"

BoostSummary RunBoostPhases(ISystemControl& system, ILogSink& log, BoostLists& lists, const std::string& folder,
                            const std::string& settingsPath, BoostCause cause = BoostCause::User,
                            SubjectReads reads = SubjectReads::WhenNeeded, const RecordOwner* owner = nullptr,
                            const std::set<ChangeKey>* held = nullptr, const Profile* profile = nullptr,
                            bool memoryStep = true, const std::optional<std::string>& powerPlan = std::nullopt,
                            DWORD game = 0);
