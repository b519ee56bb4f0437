#include "lists/list_files.h"

#include "app/file_services.h"
#include "app/paths.h"

namespace {

// Empties list (and origins) and loads the files into it, in order.
void LoadInto(EntryList& list, const std::string& folder, std::initializer_list<const char*> files,
              std::size_t minimumFields, EntryOrigins* origins = nullptr) {
    list.clear();
    if (origins) origins->clear();
    for (const char* file : files) LoadListFile(JoinPath(folder, file), minimumFields, list, origins);
}

}  // namespace

void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list, EntryOrigins* origins) {
    std::string content;
    // The user may keep a list open in an editor while boosting. A missing file or a folder fails
    // to open: no look for it first, which would cost as much again as reading most lists.
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return;
    if (!origins) {
        AddListText(content, minimumFields, list);
        return;
    }
    // The same lines AddListText takes, each with the line its piece begins on.
    const std::string fileName = FileNameFromPath(path);
    std::size_t lineNumber = 1;
    std::size_t counted = 0;  // content before this offset is counted into lineNumber
    for (const LinePiece& piece : SplitIntoLinePieces(content)) {
        for (; counted < piece.offset; ++counted) lineNumber += content[counted] == '\n' ? 1 : 0;
        const std::size_t before = list.size();
        AddListLine(piece.text, minimumFields, list);
        if (list.size() != before) origins->push_back({fileName, lineNumber});
    }
}

void LoadBoostLists(BoostLists& lists, const std::string& folder) {
    BoostLists::Origins& origins = lists.origins;
    LoadInto(lists.services, folder, {kServicesFile, kServicesUserFile}, kServiceEntryFields, &origins.services);
    LoadInto(lists.servicesExclusion, folder, {kServicesExclusionFile}, kServiceEntryFields,
             &origins.servicesExclusion);
    LoadInto(lists.processes, folder, {kProcessFile, kProcessUserFile}, kProgramEntryFields, &origins.processes);
    LoadInto(lists.processExclusion, folder, {kProcessExclusionFile}, kProgramEntryFields, &origins.processExclusion);
    LoadInto(lists.highPriority, folder, {kHighPriorityFile}, kProgramEntryFields, &origins.highPriority);
}

void LoadGameLists(GameLists& lists, const std::string& folder) {
    LoadInto(lists.games, folder, {kGamesFile, kGamesUserFile}, kProgramEntryFields);
    LoadInto(lists.exclusion, folder, {kGamesExclusionFile}, kProgramEntryFields);
}
