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
constexpr const char* kGamesFile = "games.lst";
constexpr const char* kGamesUserFile = "games_user.lst";
constexpr const char* kGamesExclusionFile = "games_exclusion.lst";

// Empties list and loads the files into it, in order.
void LoadInto(EntryList& list, const std::string& folder, std::initializer_list<const char*> files,
              std::size_t minimumFields) {
    list.clear();
    for (const char* file : files) LoadListFile(JoinPath(folder, file), minimumFields, list);
}

}  // namespace

void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list) {
    if (!IsExistingFile(path)) return;
    std::string content;
    // The user may keep a list open in an editor while boosting.
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return;
    AddListText(content, minimumFields, list);
}

void LoadBoostLists(BoostLists& lists, const std::string& folder) {
    LoadInto(lists.services, folder, {kServicesFile, kServicesUserFile}, kServiceEntryFields);
    LoadInto(lists.servicesExclusion, folder, {kServicesExclusionFile}, kServiceEntryFields);
    LoadInto(lists.processes, folder, {kProcessFile, kProcessUserFile}, kProgramEntryFields);
    LoadInto(lists.processExclusion, folder, {kProcessExclusionFile}, kProgramEntryFields);
    LoadInto(lists.highPriority, folder, {kHighPriorityFile}, kProgramEntryFields);
}

void LoadGameLists(GameLists& lists, const std::string& folder) {
    LoadInto(lists.games, folder, {kGamesFile, kGamesUserFile}, kProgramEntryFields);
    LoadInto(lists.exclusion, folder, {kGamesExclusionFile}, kProgramEntryFields);
}
