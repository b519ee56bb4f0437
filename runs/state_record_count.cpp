#include "runs/state_record_count.h"

#include <windows.h>

#include "app/file_services.h"
#include "app/paths.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {
std::size_t CountRecords(const std::string& path) {
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    std::string content;
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return 1;
    return SplitIntoLines(content).size();
}
}  // namespace

StateRecordCounts CountStateRecords(const std::string& folder) {
    StateRecordCounts counts;
    counts.services = CountRecords(JoinPath(folder, kServicesStoppedFile));
    counts.programs = CountRecords(JoinPath(folder, kProcessStoppedFile));
    counts.priorities = CountRecords(JoinPath(folder, kRaisedPriorityFile));
    return counts;
}
