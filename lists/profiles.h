#pragma once
// Per-game profiles: folders of plain lists under profiles\ beside the program. A profile folder may
// hold games.lst (the games that pick it), services.lst, process.lst, process_highPriority.lst,
// services_exclusion.lst, process_exclusion.lst (each in the syntax of the list of the same name
// beside the program; no _user files) and profile.ini. The lists beside the program are the default
// profile. What a profile boosts, by one rule: the default lists plus the profile's additions, minus
// the default exclusions and the profile's own. Without a profiles folder nothing changes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_file_cache.h"
#include "lists/list_files.h"
#include "lists/profile_name.h"
#include "lists/subject_match.h"

inline constexpr const char* kProfilesFolder = "profiles";
inline constexpr const char* kProfileSettingsFile = "profile.ini";

// How a profile's list file is named to the user, as its entries' origins name it:
// "profiles\Name\services.lst".
std::string ProfileFileName(std::string_view profileName, std::string_view fileName);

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
// The names of those profiles alone, reading no file inside them: what a menu lists.
std::vector<std::string> ProfileNames(const std::string& programFolder);
// The folders under programFolder\profiles whose names break the name rule, sorted: a boost passes
// them over, and tarvelo-cli profiles says so.
std::vector<std::string> IgnoredProfileFolders(const std::string& programFolder);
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

// A line of a profile's lists that can be judged to match nothing on this PC: a service line whose
// name has no wildcard and names no installed service, or a program line whose full path has no
// wildcard and names no file. Any other line may match something some day, so it is not judged.
struct UnmatchedLine {
    EntryOrigin origin;   // "profiles\Name\services.lst", its line
    std::string subject;  // the service's name or the program's path, as the line spells it
    enum class Why { ServiceNotInstalled, FileMissing } why = Why::ServiceNotInstalled;
};
// How the machine is asked; tarvelo-cli asks the service manager and the file system.
struct PresenceProbe {
    std::function<bool(const std::string& serviceName)> serviceInstalled;
    std::function<bool(const std::string& path)> fileExists;
};
// The unmatched lines of the profile's own list files (games.lst, the three lists and both
// exclusion lists), file by file, in line order.
std::vector<UnmatchedLine> UnmatchedProfileLines(const Profile& profile, const PresenceProbe& probe);
