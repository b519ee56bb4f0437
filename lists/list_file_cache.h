#pragma once
// List files read again only when they have changed, for a reader that reads the same lists over
// and over (the game watch reads the game lists and every profile's games for each program that
// starts). A file whose size, creation and last-write times are those it had at its last reading
// gives the entries read then; asking the file system for them costs a fraction of reading the
// file. Every save moves the last-write time, so an edit counts from the next reading. Not for use
// from several threads at once.
#include <windows.h>

#include <map>
#include <string>

#include "lists/list_files.h"

class ListFileCache {
public:
    // The entries of the list file at path, as LoadListFile reads them (without origins); none for
    // a missing path, a folder or a file that cannot be read. Valid until the next call.
    const EntryList& Entries(const std::string& path, std::size_t minimumFields);

private:
    struct Stamp {
        FILETIME created{};
        FILETIME written{};
        DWORD sizeHigh = 0;
        DWORD sizeLow = 0;
        std::size_t minimumFields = 0;
        bool operator==(const Stamp& other) const;
    };
    struct Reading {
        Stamp stamp;
        EntryList entries;
    };
    std::map<std::string, Reading> m_readings;  // by path
    EntryList m_none;
};

// LoadGameLists through cache.
void LoadGameLists(GameLists& lists, const std::string& folder, ListFileCache& cache);
