#pragma once
// Per-game profiles: folders of plain lists under profiles\ beside the program. A profile folder may
// hold games.lst (the games that pick it), services.lst, process.lst, process_highPriority.lst,
// services_exclusion.lst, process_exclusion.lst (each in the syntax of the list of the same name
// beside the program; no _user files) and profile.ini. The lists beside the program are the default
// profile. What a profile boosts, by one rule: the default lists plus the profile's additions, minus
// the default exclusions and the profile's own. Without a profiles folder nothing changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_file_cache.h"
#include "lists/list_files.h"
#include "lists/subject_match.h"

inline constexpr const char* kProfilesFolder = "profiles";
inline constexpr const char* kProfileSettingsFile = "profile.ini";
inline constexpr std::size_t kLongestProfileName = 24;

// How a profile's list file is named to the user, as its entries' origins name it:
// "profiles\Name\services.lst".
std::string ProfileFileName(std::string_view profileName, std::string_view fileName);

// 1 to 24 ASCII letters, digits, spaces, dots, dashes and underscores, neither starting nor ending
// with a dot or a space, and not a name Windows keeps for a device (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, in any case), neither alone nor before an extension ("nul.txt" opens the device too).
bool IsValidProfileName(std::string_view name);

// profile.ini, section [Profile]. A key that is missing or holds no valid value keeps its default.
struct ProfileSettings {
    bool inherit = true;                        // Inherit=1|0: start from the default lists or from none
    std::optional<unsigned> freeMemoryPercent;  // FreeMemoryPercent=: a whole percent, held by the boost
                                                // to the bounds Settings.ini's share has
    bool raiseGame = true;                      // RaiseGame=1|0: whether the automatic boost raises the game
    std::string powerPlan;                      // PowerPlan=: as written (a GUID or a plan keyword); "" = none
    bool operator==(const ProfileSettings&) const = default;
};
// Reads the file at path; a missing file gives the defaults.
ProfileSettings ReadProfileSettings(const std::string& path);

struct Profile {
    std::string name;    // the folder's name as it is spelt on disk
    std::string folder;  // its full path, no trailing backslash
    ProfileSettings settings;
    EntryList games;  // its games.lst
};

// The profiles under programFolder\profiles whose folder names are valid, sorted by name without
// regard to case; none when there is no profiles folder.
std::vector<Profile> LoadProfiles(const std::string& programFolder);
// The same profiles with only their games.lst read, through cache: what telling which profile a
// game takes needs (ChooseGameProfile). Their settings are not read and stay the defaults: a boost
// finds its profile again by name (FindProfile).
std::vector<Profile> LoadProfileGames(const std::string& programFolder, ListFileCache& cache);
// The profile of that name (case ignored, as Windows ignores it in folder names); none when the
// name is invalid or no such folder exists.
std::optional<Profile> FindProfile(const std::string& programFolder, std::string_view name);

// Empties and refills the five lists as a boost through profile uses them; a null profile loads
// exactly the lists beside the program (LoadBoostLists). Inherit=0 starts the services, process and
// high-priority lists empty; both exclusion lists always hold the default files' entries, then the
// profile's. Exclusions keep nothing from being raised. A profile's entries keep origins naming the
// profile's folder, as "profiles\Name\services.lst".
void LoadProfileBoostLists(BoostLists& lists, const std::string& programFolder, const Profile* profile);

// Which profile a program gets as a game. Profiles are searched in their sorted order, so two
// profiles naming one game give it the first by name; the others are kept for the log's why.
struct GameProfileChoice {
    bool isGame = false;                      // the game lists or a profile names it, and games_exclusion.lst does not
    const Profile* profile = nullptr;         // the first profile whose games.lst names it; null: the default lists
    std::vector<const Profile*> alsoNamedBy;  // the later profiles that name it too
};
// subjects: the program's four subject texts, as the game lists match them. games: the game lists
// beside the program. The returned pointers point into profiles.
GameProfileChoice ChooseGameProfile(const GameLists& games, const std::vector<Profile>& profiles,
                                    SubjectTexts& subjects);

// The game lists a boost set off by a game treats programs by: the lists beside the program, then
// every profile's games.lst, so a game any profile names is spared from ending like a listed one.
void AddProfileGames(GameLists& games, const std::vector<Profile>& profiles);
// The same from the profile folders under programFolder, reading only their games.lst files.
void AddProfileGames(GameLists& games, const std::string& programFolder);
