#include "runs/state_record_count.h"

#include <windows.h>

#include <vector>

#include "app/account_sid.h"
#include "app/file_services.h"
#include "app/paths.h"
#include "lists/list_syntax.h"
#include "engine/record_users.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

namespace {
// The file's lines; a file that is there but cannot be read gives one empty line.
std::vector<std::string> RecordLines(const std::string& path) {
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    std::string content;
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return {std::string()};
    return SplitIntoLines(content);
}

std::size_t CountRecords(const std::string& path) {
    return RecordLines(path).size();
}
}  // namespace

StateRecordCounts CountStateRecords(const std::string& folder, const std::string& desktopUserSid) {
    StateRecordCounts counts;
    counts.services = CountRecords(JoinPath(folder, kServicesStoppedFile));
    const std::vector<std::string> programs = RecordLines(JoinPath(folder, kProcessStoppedFile));
    for (const auto& details : PairDetails(programs, ReadDetailLines(folder, kProcessStoppedFile))) {
        const bool ours = !details || RestoreTakesEndedProgram(details->userSid, desktopUserSid);
        ++(ours ? counts.programs : counts.othersPrograms);
    }
    counts.priorities = CountRecords(JoinPath(folder, kRaisedPriorityFile));
    return counts;
}

StateRecordCounts CountStateRecords(const std::string& folder) {
    return CountStateRecords(folder, DesktopUserSid());
}
