#pragma once
// Loading the list files beside the executable into the five lists a boost works from.
#include <string>

#include "lists/list_syntax.h"

// Appends the entries of one list file; a missing path, a folder or an unreadable file adds nothing.
void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list);

struct BoostLists {
    EntryList services;           // services.lst, then services_user.lst
    EntryList servicesExclusion;  // services_exclusion.lst
    EntryList processes;          // process.lst, then process_user.lst
    EntryList processExclusion;   // process_exclusion.lst
    EntryList highPriority;       // process_highPriority.lst
};

// Empties and refills the five lists from the list files in folder (no trailing backslash).
void LoadBoostLists(BoostLists& lists, const std::string& folder);

// The programs that count as games for the automatic boost: those games names and exclusion does not.
struct GameLists {
    EntryList games;      // games.lst, then games_user.lst
    EntryList exclusion;  // games_exclusion.lst
};

// Empties and refills both game lists from the list files in folder.
void LoadGameLists(GameLists& lists, const std::string& folder);
