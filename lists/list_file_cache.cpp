/*
 * Keeps each list file's entries by path and gives them back while the file's stamp (creation and
 * last-write times, size and the field minimum asked for) is unchanged, reading the file again
 * otherwise. LoadGameLists builds the game lists from three such readings, copying each before the
 * next Entries call.
 */
#include "lists/list_file_cache.h"

#include "app/file_services.h"
#include "app/paths.h"

namespace {

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

bool ListFileCache::Stamp::operator==(const Stamp& other) const {
    // The minimum is part of the stamp because the same file read with another minimum keeps other
    // lines, so it must be read again.
    return SameTime(created, other.created) && SameTime(written, other.written) && sizeHigh == other.sizeHigh &&
           sizeLow == other.sizeLow && minimumFields == other.minimumFields;
}

const EntryList& ListFileCache::Entries(const std::string& path, std::size_t minimumFields) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file) ||
        (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Dropping the reading means a file that appears again is read afresh rather than matched
        // to an old stamp.
        m_readings.erase(path);
        return m_none;
    }
    const Stamp stamp{file.ftCreationTime, file.ftLastWriteTime, file.nFileSizeHigh, file.nFileSizeLow, minimumFields};
    const auto found = m_readings.find(path);
    if (found != m_readings.end() && found->second.stamp == stamp) return found->second.entries;
    // Read after the stamp: a change in between leaves a newer stamp, which reads the file again.
    std::string content;
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) {
        m_readings.erase(path);  // held by an editor, say: read again next time
        return m_none;
    }
    // operator[] makes the reading on first sight or reuses the old one; its entries are cleared
    // because AddListText appends.
    Reading& reading = m_readings[path];
    reading.stamp = stamp;
    reading.entries.clear();
    AddListText(content, minimumFields, reading.entries);
    return reading.entries;
}

void LoadGameLists(GameLists& lists, const std::string& folder, ListFileCache& cache) {
    // Copied at once, since the returned reference holds only until the next Entries call; user is
    // appended before the exclusion call for the same reason.
    lists.games = cache.Entries(JoinPath(folder, kGamesFile), kProgramEntryFields);
    const EntryList& user = cache.Entries(JoinPath(folder, kGamesUserFile), kProgramEntryFields);
    lists.games.insert(lists.games.end(), user.begin(), user.end());
    lists.exclusion = cache.Entries(JoinPath(folder, kGamesExclusionFile), kProgramEntryFields);
}
