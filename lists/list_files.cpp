#include "lists/list_files.h"

#include <windows.h>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/settings.h"

namespace {

constexpr const char* kServicesFile = "services.lst";
constexpr const char* kServicesUserFile = "services_user.lst";
constexpr const char* kServicesExclusionFile = "services_exclusion.lst";
constexpr const char* kProcessFile = "process.lst";
constexpr const char* kProcessUserFile = "process_user.lst";
constexpr const char* kProcessExclusionFile = "process_exclusion.lst";
constexpr const char* kHighPriorityFile = "process_highPriority.lst";

constexpr DWORD kReadChunkSize = 64 * 1024;

// The whole file; false when it cannot be opened for reading.
bool ReadFileContent(const std::string& path, std::string& content) {
    // Shared for reading and writing, as a text-mode open is: the user may have it open in an editor.
    const unique_hfile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::string chunk(kReadChunkSize, '\0');
    DWORD read = 0;
    while (::ReadFile(file.get(), chunk.data(), kReadChunkSize, &read, nullptr) && read > 0) {
        content.append(chunk.data(), read);
    }
    return true;
}

}  // namespace

void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list) {
    if (!IsExistingFile(path)) return;
    std::string content;
    if (!ReadFileContent(path, content)) return;
    AddListText(content, minimumFields, list);
}

void LoadBoostLists(BoostLists& lists, const std::string& folder) {
    const auto load = [&folder](EntryList& list, std::initializer_list<const char*> files,
                                std::size_t minimumFields) {
        list.clear();
        for (const char* file : files) LoadListFile(JoinPath(folder, file), minimumFields, list);
    };
    load(lists.services, {kServicesFile, kServicesUserFile}, kServiceEntryFields);
    load(lists.servicesExclusion, {kServicesExclusionFile}, kServiceEntryFields);
    load(lists.processes, {kProcessFile, kProcessUserFile}, kProgramEntryFields);
    load(lists.processExclusion, {kProcessExclusionFile}, kProgramEntryFields);
    load(lists.highPriority, {kHighPriorityFile}, kProgramEntryFields);
}
