#include "lists/list_files.h"

#include "app/file_services.h"
#include "app/paths.h"

namespace {

constexpr const char* kServicesFile = "services.lst";
constexpr const char* kServicesUserFile = "services_user.lst";
constexpr const char* kServicesExclusionFile = "services_exclusion.lst";
constexpr const char* kProcessFile = "process.lst";
constexpr const char* kProcessUserFile = "process_user.lst";
constexpr const char* kProcessExclusionFile = "process_exclusion.lst";
constexpr const char* kHighPriorityFile = "process_highPriority.lst";

}  // namespace

void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list) {
    if (!IsExistingFile(path)) return;
    std::string content;
    // The user may keep a list open in an editor while boosting.
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return;
    AddListText(content, minimumFields, list);
}

void LoadBoostLists(BoostLists& lists, const std::string& folder) {
    const auto load = [&folder](EntryList& list, std::initializer_list<const char*> files, std::size_t minimumFields) {
        list.clear();
        for (const char* file : files) LoadListFile(JoinPath(folder, file), minimumFields, list);
    };
    load(lists.services, {kServicesFile, kServicesUserFile}, kServiceEntryFields);
    load(lists.servicesExclusion, {kServicesExclusionFile}, kServiceEntryFields);
    load(lists.processes, {kProcessFile, kProcessUserFile}, kProgramEntryFields);
    load(lists.processExclusion, {kProcessExclusionFile}, kProgramEntryFields);
    load(lists.highPriority, {kHighPriorityFile}, kProgramEntryFields);
}
