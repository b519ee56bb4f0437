#pragma once
// Loading the list files beside the executable into the five lists a boost works from.
#include <string>
#include <vector>

#include "lists/list_syntax.h"

// The list files' names, beside the program and inside a profile's folder alike.
inline constexpr const char* kServicesFile = "services.lst";
inline constexpr const char* kServicesUserFile = "services_user.lst";
inline constexpr const char* kServicesExclusionFile = "services_exclusion.lst";
inline constexpr const char* kProcessFile = "process.lst";
inline constexpr const char* kProcessUserFile = "process_user.lst";
inline constexpr const char* kProcessExclusionFile = "process_exclusion.lst";
inline constexpr const char* kHighPriorityFile = "process_highPriority.lst";
inline constexpr const char* kGamesFile = "games.lst";
inline constexpr const char* kGamesUserFile = "games_user.lst";
inline constexpr const char* kGamesExclusionFile = "games_exclusion.lst";

// Where an entry stands: its list file's name and its line, counted from 1 as an editor counts.
struct EntryOrigin {
    std::string fileName;
    std::size_t line = 0;
    bool operator==(const EntryOrigin&) const = default;
};
using EntryOrigins = std::vector<EntryOrigin>;

// Appends the entries of one list file; a missing path, a folder or an unreadable file adds nothing.
// With origins, also appends where each entry added stands, index for index with list.
void LoadListFile(const std::string& path, std::size_t minimumFields, EntryList& list, EntryOrigins* origins = nullptr);

struct BoostLists {
    EntryList services;           // services.lst, then services_user.lst
    EntryList servicesExclusion;  // services_exclusion.lst
    EntryList processes;          // process.lst, then process_user.lst
    EntryList processExclusion;   // process_exclusion.lst
    EntryList highPriority;       // process_highPriority.lst
    // Where each entry of the five lists stands, index for index: what a preview names.
    struct Origins {
        EntryOrigins services, servicesExclusion, processes, processExclusion, highPriority;
    } origins;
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
