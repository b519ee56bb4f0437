#include "runs/state_record_count.h"

#include "app/paths.h"
#include "lists/state_files.h"

StateRecordCounts CountStateRecords(const std::string& folder) {
    StateRecordCounts counts;
    counts.services = CountStateFileRecords(JoinPath(folder, kServicesStoppedFile));
    counts.programs = CountStateFileRecords(JoinPath(folder, kProcessStoppedFile));
    counts.priorities = CountStateFileRecords(JoinPath(folder, kRaisedPriorityFile));
    return counts;
}
