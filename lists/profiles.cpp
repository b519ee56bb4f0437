/*
 * Reads the profiles kept as folders under the program's profiles folder, each with a settings
 * file read as one INI section and its own list files. ProfileFolderNames gives the folders whose
 * names keep the name rule, sorted ignoring ASCII case, and every loader walks them in that order.
 * Profiles are read whole, only for their games through a ListFileCache, or found by name;
 * LoadProfileBoostLists lays a profile's lists over the program's, ChooseGameProfile decides
 * whether a program is a game and which profile names it, and UnmatchedProfileLines reports
 * entries the probe cannot find.
 */
#include "lists/profiles.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/paths.h"

namespace {

constexpr const char* kProfileSection = "Profile";
constexpr const char* kInheritKey = "Inherit";
constexpr const char* kFreeMemoryKey = "FreeMemoryPercent";
constexpr const char* kRaiseGameKey = "RaiseGame";
constexpr const char* kPowerPlanKey = "PowerPlan";
// Upper bound of FreeMemoryPercent; ParsePercent refuses anything above it.
constexpr unsigned kMostPercent = 100;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The order profiles are listed and tried in: "apex" sorts before "Borderlands", though 'B' comes
// before 'a' byte for byte.
bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// Only spaces and tabs, around a key and around its value.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "1" or "0"; anything else keeps the default.
bool ParseSwitch(std::string_view text, bool defaultValue) {
    if (text == "1") return true;
    if (text == "0") return false;
    return defaultValue;
}

// The section's key=value lines as GetPrivateProfileSection gives them: each ended by a null, the
// list by a second one. Read once: every separate key read opens and parses the file again.
std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> values;
    constexpr DWORD kSectionBytes = 4096;  // four short keys; a longer section is cut, which keeps its start
    std::string buffer(kSectionBytes, '\0');
    const DWORD length = ::GetPrivateProfileSectionA(kProfileSection, buffer.data(), kSectionBytes, path.c_str());
    // Each pass takes the text from at up to the next null as one line; a line without '=' is
    // skipped, and a key with an empty value is kept.
    for (std::size_t at = 0; at < length;) {
        const std::size_t end = buffer.find('\0', at);
        const std::string_view line(buffer.data() + at, (end == std::string::npos ? length : end) - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            values.emplace_back(std::string(TrimSpaces(line.substr(0, equals))),
                                std::string(TrimSpaces(line.substr(equals + 1))));
        }
        // The extra one steps over the null that ended the line.
        at += line.size() + 1;
    }
    return values;
}

// A whole number from 1 to 100; anything else is no value.
std::optional<unsigned> ParsePercent(std::string_view text) {
    // At most three digits, so value cannot overflow: "007" gives 7, "1000" is refused here and
    // "101" by the bound below.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > kMostPercent) return std::nullopt;
    return value;
}

// Appends one of the profile's list files, its origins naming the file inside the profiles folder.
void LoadProfileFile(const Profile& profile, const char* fileName, std::size_t minimumFields, EntryList& list,
                     EntryOrigins& origins) {
    // Entries appended from before onward are this file's; their names are replaced by the shown
    // path, so "games.lst" of profile "Racing" reads as the profiles folder, then
    // "\Racing\games.lst".
    const std::size_t before = origins.size();
    LoadListFile(JoinPath(profile.folder, fileName), minimumFields, list, &origins);
    const std::string shown = ProfileFileName(profile.name, fileName);
    for (std::size_t i = before; i < origins.size(); ++i) origins[i].fileName = shown;
}

void Clear(EntryList& list, EntryOrigins& origins) {
    list.clear();
    origins.clear();
}

// Settings and games.lst only; the games are read without origins, and a missing file leaves the
// list empty.
Profile ReadProfile(const std::string& profilesFolder, const std::string& name) {
    Profile profile;
    profile.name = name;
    profile.folder = JoinPath(profilesFolder, name);
    profile.settings = ReadProfileSettings(JoinPath(profile.folder, kProfileSettingsFile));
    LoadListFile(JoinPath(profile.folder, kGamesFile), kProgramEntryFields, profile.games);
    return profile;
}

// The names of the folders in profilesFolder that keep the name rule (keepingTheRule) or break it.
std::vector<std::string> ProfileFolderNames(const std::string& profilesFolder, bool keepingTheRule = true) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA(JoinPath(profilesFolder, "*").c_str(), &found));
    if (!search) return names;
    do {
        const std::string_view name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
        // Comparing with keepingTheRule picks either the valid names or the ignored folders from
        // one walk.
        if (IsValidProfileName(name) == keepingTheRule) names.emplace_back(name);
    } while (::FindNextFileA(search.get(), &found));
    // This sort fixes which profile ChooseGameProfile takes first when several name a program.
    std::sort(names.begin(), names.end(), LessIgnoringAsciiCase);
    return names;
}

bool HasWildcard(std::string_view pattern) {
    return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

std::string ProfileFileName(std::string_view profileName, std::string_view fileName) {
    std::string name = kProfilesFolder;
    name.append("\\").append(profileName).append("\\").append(fileName);
    return name;
}

// Keys not among the four are read and ignored; a missing file leaves every default of
// ProfileSettings.
ProfileSettings ReadProfileSettings(const std::string& path) {
    ProfileSettings settings;
    // The first of a key written twice counts, as a single key read finds it.
    std::set<std::string> seen;
    for (const auto& [key, value] : ReadSection(path)) {
        if (!seen.insert(LowerCase(key)).second) continue;
        // The current value is the default, so anything but "1" or "0" keeps it.
        if (EqualIgnoringAsciiCase(key, kInheritKey)) settings.inherit = ParseSwitch(value, settings.inherit);
        if (EqualIgnoringAsciiCase(key, kRaiseGameKey)) settings.raiseGame = ParseSwitch(value, settings.raiseGame);
        // Unlike the switches, a bad percent clears the setting instead of keeping an earlier
        // value.
        if (EqualIgnoringAsciiCase(key, kFreeMemoryKey)) settings.freeMemoryPercent = ParsePercent(value);
        if (EqualIgnoringAsciiCase(key, kPowerPlanKey)) settings.powerPlan = value;
    }
    return settings;
}

std::vector<std::string> ProfileNames(const std::string& programFolder) {
    return ProfileFolderNames(JoinPath(programFolder, kProfilesFolder));
}

std::vector<std::string> IgnoredProfileFolders(const std::string& programFolder) {
    return ProfileFolderNames(JoinPath(programFolder, kProfilesFolder), false);
}

std::vector<Profile> LoadProfiles(const std::string& programFolder) {
    const std::string profilesFolder = JoinPath(programFolder, kProfilesFolder);
    std::vector<Profile> profiles;
    for (const std::string& name : ProfileFolderNames(profilesFolder))
        profiles.push_back(ReadProfile(profilesFolder, name));
    return profiles;
}

// Only name, folder and games are filled, through the cache; settings stay at their defaults.
std::vector<Profile> LoadProfileGames(const std::string& programFolder, ListFileCache& cache) {
    const std::string profilesFolder = JoinPath(programFolder, kProfilesFolder);
    std::vector<Profile> profiles;
    for (const std::string& name : ProfileFolderNames(profilesFolder)) {
        Profile profile;
        profile.name = name;
        profile.folder = JoinPath(profilesFolder, name);
        // Copied, since the cached reference holds only until the next Entries call.
        profile.games = cache.Entries(JoinPath(profile.folder, kGamesFile), kProgramEntryFields);
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

// The name is checked by the rule before the folder is searched; "racing" finds folder "Racing",
// and the profile takes the folder's spelling.
std::optional<Profile> FindProfile(const std::string& programFolder, std::string_view name) {
    if (!IsValidProfileName(name)) return std::nullopt;
    const std::string profilesFolder = JoinPath(programFolder, kProfilesFolder);
    for (const std::string& folderName : ProfileFolderNames(profilesFolder)) {
        if (EqualIgnoringAsciiCase(folderName, name)) return ReadProfile(profilesFolder, folderName);
    }
    return std::nullopt;
}

// A null profile leaves the program's own lists. Otherwise the profile's files are appended after
// whatever program entries remain, so each list keeps the program's entries first.
void LoadProfileBoostLists(BoostLists& lists, const std::string& programFolder, const Profile* profile) {
    LoadBoostLists(lists, programFolder);
    if (!profile) return;
    BoostLists::Origins& origins = lists.origins;
    // Without inherit only services, processes and high priority start empty; both exclusion lists
    // keep the program's entries.
    if (!profile->settings.inherit) {
        // The default exclusions stay: they are what the user keeps safe from every boost.
        Clear(lists.services, origins.services);
        Clear(lists.processes, origins.processes);
        Clear(lists.highPriority, origins.highPriority);
    }
    LoadProfileFile(*profile, kServicesFile, kServiceEntryFields, lists.services, origins.services);
    LoadProfileFile(*profile, kServicesExclusionFile, kServiceEntryFields, lists.servicesExclusion,
                    origins.servicesExclusion);
    LoadProfileFile(*profile, kProcessFile, kProgramEntryFields, lists.processes, origins.processes);
    LoadProfileFile(*profile, kProcessExclusionFile, kProgramEntryFields, lists.processExclusion,
                    origins.processExclusion);
    LoadProfileFile(*profile, kHighPriorityFile, kProgramEntryFields, lists.highPriority, origins.highPriority);
}

GameProfileChoice ChooseGameProfile(const GameLists& games, const std::vector<Profile>& profiles,
                                    SubjectTexts& subjects) {
    GameProfileChoice choice;
    // The first matching profile in listed order is the choice; each later one that also matches
    // goes to alsoNamedBy. The pointers point into profiles, which must outlive the choice.
    for (const Profile& profile : profiles) {
        if (!subjects.MatchesAny(LowerCasedPatterns(profile.games, kProgramEntryFields))) continue;
        if (choice.profile) {
            choice.alsoNamedBy.push_back(&profile);
        } else {
            choice.profile = &profile;
        }
    }
    // A profile's games count as naming a game even when games.lst and games_user.lst do not.
    const bool listed = choice.profile || subjects.MatchesAny(LowerCasedPatterns(games.games, kProgramEntryFields));
    // Launchers and helpers stay out, whatever a profile names.
    if (!listed || subjects.MatchesAny(LowerCasedPatterns(games.exclusion, kProgramEntryFields))) return {};
    choice.isGame = true;
    return choice;
}

// Reads each valid profile's games.lst straight from disk, without a cache, after whatever games
// already holds.
void AddProfileGames(GameLists& games, const std::string& programFolder) {
    const std::string profilesFolder = JoinPath(programFolder, kProfilesFolder);
    for (const std::string& name : ProfileFolderNames(profilesFolder)) {
        LoadListFile(JoinPath(JoinPath(profilesFolder, name), kGamesFile), kProgramEntryFields, games.games);
    }
}

// The same, from profiles already loaded, in their order.
void AddProfileGames(GameLists& games, const std::vector<Profile>& profiles) {
    for (const Profile& profile : profiles)
        games.games.insert(games.games.end(), profile.games.begin(), profile.games.end());
}

// Checks each entry's service name (service files) or full path (program files) against the probe;
// each result carries the entry's origin, so a preview can name file and line.
std::vector<UnmatchedLine> UnmatchedProfileLines(const Profile& profile, const PresenceProbe& probe) {
    struct ListFile {
        const char* name;
        bool services;
    };
    static constexpr ListFile kFiles[] = {
        {kGamesFile, false},        {kServicesFile, true},          {kProcessFile, false},
        {kHighPriorityFile, false}, {kServicesExclusionFile, true}, {kProcessExclusionFile, false},
    };
    // Field positions from the entry layouts: a service's name is field 0, a program's full path
    // field 1.
    constexpr std::size_t kServiceName = 0;
    constexpr std::size_t kProgramPath = 1;
    std::vector<UnmatchedLine> unmatched;
    for (const ListFile& file : kFiles) {
        EntryList entries;
        EntryOrigins origins;
        // Fresh lists per file, so origins[i] stands for entries[i] exactly.
        LoadProfileFile(profile, file.name, file.services ? kServiceEntryFields : kProgramEntryFields, entries,
                        origins);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Every entry has at least its list's minimum of fields, so index 0 or 1 is in range.
            const std::string& subject = entries[i][file.services ? kServiceName : kProgramPath];
            // A pattern with '*' or '?' names no single service or file to look for, so it is
            // never reported.
            if (HasWildcard(subject)) continue;
            if (file.services ? !probe.serviceInstalled(subject) : !probe.fileExists(subject)) {
                unmatched.push_back(
                    {origins[i], subject,
                     file.services ? UnmatchedLine::Why::ServiceNotInstalled : UnmatchedLine::Why::FileMissing});
            }
        }
    }
    return unmatched;
}
