/*
 * Counts the records still waiting in each state file of a folder; the ended programs are read
 * record by record with their detail lines, so that those kept for another user are counted apart
 * from this user's.
 */
#include "runs/state_record_count.h"

#include "app/program_accounts.h"
#include "app/paths.h"
#include "engine/record_users.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

StateRecordCounts CountStateRecords(const std::string& folder, const std::string& desktopUserSid) {
    StateRecordCounts counts;
    counts.services = CountStateFileRecords(JoinPath(folder, kServicesStoppedFile));
    const auto programs = ReadStateRecords(JoinPath(folder, kProcessStoppedFile));
    if (!programs) {
        counts.programs = 1;  // what cannot be read may hold a record
    } else {
        // Each record is paired with its detail lines; a record with no details counts as this
        // user's, so it still keeps Restore offered.
        for (const auto& details : PairDetails(*programs, ReadDetailLines(folder, kProcessStoppedFile))) {
            const bool ours = !details || RestoreTakesEndedProgram(details->userSid, desktopUserSid);
            ++(ours ? counts.programs : counts.othersPrograms);
        }
    }
    counts.priorities = CountStateFileRecords(JoinPath(folder, kRaisedPriorityFile));
    counts.powerPlan = CountStateFileRecords(JoinPath(folder, kPowerPlanFile));
    return counts;
}

// The desktop user's SID is read anew on every count.
StateRecordCounts CountStateRecords(const std::string& folder) {
    return CountStateRecords(folder, ReadProgramAccounts().desktop.sid);
}
