/*
 * Answers tarvelo-cli's preview --game and profiles commands by reading the profile folders and
 * game lists from disk itself, without asking the tray program. ResolveGame turns a path into a
 * full path, loads the game lists and profiles, and lets ChooseGameProfile pick from them using
 * the program's file name, path and version strings; GameResolutionText and GameResolutionJson
 * then render that result. ProfilesText and ProfilesJson each load the profiles afresh and check
 * their list lines against this PC through one shared PresenceProbe, so both forms report the same
 * unmatched lines.
 */
#include "cli/profile_commands.h"

#include <windows.h>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/paths.h"
#include "app/version_info.h"
#include "cli/cli_output.h"
#include "engine/power_plan_decisions.h"
#include "lists/profiles.h"

namespace {

// Version-resource keys read from the program's file to fill the product and company fields a list
// entry may compare.
constexpr const char* kProductNameKey = "ProductName";
constexpr const char* kCompanyNameKey = "CompanyName";
// Repeated in each ignored-folder line of ProfilesText, so the user sees why a folder was passed
// over.
constexpr const char* kNameRule =
    "1 to 24 letters, digits, spaces, dots, dashes or underscores, no dot or space at "
    "either end, no device name";

std::string FullPath(const std::string& path) {
    // Four times MAX_PATH, so most long paths fit; GetFullPathNameA returns the size it would need
    // when one does not.
    char buffer[MAX_PATH * 4] = {};
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof(buffer), buffer, nullptr);
    // Zero means failure, and a length at or above the buffer size means the buffer was too small;
    // in both cases the path is kept as given rather than cut.
    return length == 0 || length >= sizeof(buffer) ? path : std::string(buffer, length);
}

// Asks the service manager with the least access there is: a service that exists but may not be
// opened by this user still counts as installed.
bool ServiceInstalled(const std::string& name) {
    // Static, so the manager is opened on the first call only and shared by every later call.
    static const unique_schandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return true;  // cannot tell: judge nothing
    const unique_schandle service(::OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    // Only ERROR_SERVICE_DOES_NOT_EXIST counts as absent; access denied or any other failure to
    // open still reads as installed, so no list line is wrongly reported.
    return service || ::GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST;
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

const char* JsonBool(bool value) {
    return value ? "true" : "false";
}

// Joins an entry's fields with commas, e.g. a.exe and C:\Games\a.exe give a.exe,C:\Games\a.exe, so
// one game fits on one text line or one JSON string.
std::string JoinedEntry(const ListEntry& entry) {
    std::string text;
    for (const std::string& field : entry) text += (text.empty() ? "" : ",") + field;
    return text;
}

std::string JsonList(const std::vector<std::string>& values) {
    std::string json = "[";
    // size() > 1 means something already follows the opening bracket, so a comma goes before every
    // element but the first: a and b give ["a","b"], none gives [].
    for (const std::string& value : values) json += (json.size() > 1 ? "," : "") + JsonString(value);
    return json + "]";
}

std::string UnmatchedText(const UnmatchedLine& line) {
    const std::string where = line.origin.fileName + " line " + std::to_string(line.origin.line);
    return line.why == UnmatchedLine::Why::ServiceNotInstalled
               ? where + ": no service " + line.subject + " is installed"
               : where + ": no file " + line.subject;
}

// A PowerPlan= that names no plan at all: the boost would say so and leave the plan alone.
bool PowerPlanNotUnderstood(const ProfileSettings& settings) {
    // An empty PowerPlan= means Settings.ini's plan and is never reported; only a non-empty value
    // the parser cannot place counts.
    return !settings.powerPlan.empty() && ParsePowerPlanSetting(settings.powerPlan).ask == PowerPlanAsk::NotUnderstood;
}

std::string ProfileSettingsFile(const Profile& profile) {
    return ProfileFileName(profile.name, kProfileSettingsFile);
}

// Built once; both profile listings test list lines through this same probe, which checks services
// with ServiceInstalled and files with IsExistingFile.
const PresenceProbe& ThisMachine() {
    static const PresenceProbe probe{ServiceInstalled, IsExistingFile};
    return probe;
}

}  // namespace

GameResolution ResolveGame(const std::string& folder, const std::string& path) {
    GameResolution resolution;
    // Resolved against the current folder first, so a relative path is matched and read for
    // version strings in its full form.
    resolution.path = FullPath(path);
    // A missing file is not an error: resolution goes on by name and path.
    resolution.fileFound = IsExistingFile(resolution.path);
    GameLists games;
    LoadGameLists(games, folder);
    const std::vector<Profile> profiles = LoadProfiles(folder);
    const std::string& full = resolution.path;
    // Gives ChooseGameProfile the text of each field index an entry may compare: 0 the file name,
    // 1 the full path, 2 the ProductName version string, any higher index the CompanyName one.
    SubjectTexts subjects(kProgramEntryFields, [&full](std::size_t subject) -> std::string {
        switch (subject) {
        case 0: return FileNameFromPath(full);
        case 1: return full;
        case 2: return GetFileVersionString(kProductNameKey, full);
        default: return GetFileVersionString(kCompanyNameKey, full);
        }
    });
    const GameProfileChoice choice = ChooseGameProfile(games, profiles, subjects);
    resolution.isGame = choice.isGame;
    // A null profile leaves the name "", which both outputs read as the lists beside tarvelo.exe.
    if (choice.profile) resolution.profile = choice.profile->name;
    for (const Profile* other : choice.alsoNamedBy) resolution.alsoNamedBy.push_back(other->name);
    return resolution;
}

std::vector<std::string> GameResolutionText(const GameResolution& game) {
    std::vector<std::string> lines;
    lines.push_back("game  " + game.path);
    if (!game.fileFound) lines.push_back("  no such file: matched by its name and path only");
    // Not a game, and a game with no profile, each end the text early, so the also-named line
    // appears only when a profile was chosen.
    if (!game.isGame) {
        lines.push_back(
            "  not a game: no games list or profile names it, or games_exclusion.lst does; "
            "a boost by hand uses the lists beside tarvelo.exe:");
        return lines;
    }
    if (game.profile.empty()) {
        lines.push_back("  no profile names it: its boost uses the lists beside tarvelo.exe:");
        return lines;
    }
    std::string also;
    // Collects the other profiles as "a, b, c"; that line is placed before the chosen profile's
    // line.
    for (const std::string& name : game.alsoNamedBy) also += (also.empty() ? "" : ", ") + name;
    if (!also.empty()) lines.push_back("  also named by " + also + "; the first profile by name is taken");
    lines.push_back("  its boost uses profile " + game.profile + ":");
    return lines;
}

std::string GameResolutionJson(const GameResolution& game) {
    // profile becomes JSON null rather than "" when the lists beside the program are used;
    // also_named_by is always an array, [] when empty.
    return "{\"path\":" + JsonString(game.path) + ",\"file_found\":" + JsonBool(game.fileFound) +
           ",\"is_game\":" + JsonBool(game.isGame) +
           ",\"profile\":" + (game.profile.empty() ? std::string("null") : JsonString(game.profile)) +
           ",\"also_named_by\":" + JsonList(game.alsoNamedBy) + "}";
}

std::vector<std::string> ProfilesText(const std::string& folder) {
    std::vector<std::string> lines;
    for (const Profile& profile : LoadProfiles(folder)) {
        const ProfileSettings& settings = profile.settings;
        // One header line per profile; an unset free-memory percent or power plan shows as
        // Settings.ini's, e.g. "memory: 20 %" or "memory: Settings.ini's".
        lines.push_back(
            "profile  " + profile.name + "  (inherit: " + YesNo(settings.inherit) +
            ", raise game: " + YesNo(settings.raiseGame) + ", memory: " +
            (settings.freeMemoryPercent ? std::to_string(*settings.freeMemoryPercent) + " %" : "Settings.ini's") +
            ", power plan: " + (settings.powerPlan.empty() ? "Settings.ini's" : settings.powerPlan) + ")");
        // A profile without games is still listed, with a note that only a request by name uses
        // it.
        if (profile.games.empty()) lines.push_back("  no games: it is used only when asked for by name");
        for (const ListEntry& game : profile.games) lines.push_back("  game  " + JoinedEntry(game));
        for (const UnmatchedLine& line : UnmatchedProfileLines(profile, ThisMachine())) {
            lines.push_back("  matches nothing here  " + UnmatchedText(line));
        }
        if (PowerPlanNotUnderstood(settings)) {
            lines.push_back("  matches nothing here  " + ProfileSettingsFile(profile) + ": PowerPlan=" +
                            settings.powerPlan + " is neither a plan GUID nor HighPerformance or Balanced");
        }
    }
    // Ignored folders follow all profiles, each with the naming rule it breaks.
    const std::vector<std::string> ignored = IgnoredProfileFolders(folder);
    for (const std::string& name : ignored) {
        lines.push_back("ignored folder  " + std::string(kProfilesFolder) + "\\" + name + ": not a profile name (" +
                        kNameRule + ")");
    }
    // Only when there are neither profiles nor ignored folders; a single ignored folder line
    // suppresses this message.
    if (lines.empty()) {
        lines.push_back("no profiles: every boost uses the lists beside tarvelo.exe (a folder in " +
                        std::string(kProfilesFolder) + "\\ beside it makes one)");
    }
    return lines;
}

std::string ProfilesJson(const std::string& folder) {
    // Built by hand as one JSON object; first tracks whether a comma must precede the next
    // profile.
    std::string json = "{\"profiles\":[";
    bool first = true;
    for (const Profile& profile : LoadProfiles(folder)) {
        const ProfileSettings& settings = profile.settings;
        std::vector<std::string> games;
        for (const ListEntry& game : profile.games) games.push_back(JoinedEntry(game));
        // Opened here and closed by the "]" appended with the profile object below, so the
        // power-plan entry can join the same array.
        std::string unmatched = "[";
        for (const UnmatchedLine& line : UnmatchedProfileLines(profile, ThisMachine())) {
            unmatched += (unmatched.size() > 1 ? "," : "") + std::string("{\"list\":") +
                         JsonString(line.origin.fileName) + ",\"line\":" + std::to_string(line.origin.line) +
                         ",\"subject\":" + JsonString(line.subject) + ",\"why\":" +
                         (line.why == UnmatchedLine::Why::ServiceNotInstalled ? "\"service-not-installed\""
                                                                              : "\"file-missing\"") +
                         "}";
        }
        // Joins the profile's other unmatched entries with line null, since a setting is not a
        // list line.
        if (PowerPlanNotUnderstood(settings)) {
            unmatched += (unmatched.size() > 1 ? "," : "") + std::string("{\"list\":") +
                         JsonString(ProfileSettingsFile(profile)) +
                         ",\"line\":null,\"subject\":" + JsonString("PowerPlan=" + settings.powerPlan) +
                         ",\"why\":\"power-plan-not-understood\"}";
        }
        // free_memory_percent is a bare number or null, power_plan a string or null; the unmatched
        // array gets its closing bracket here.
        json += (first ? "" : ",") + std::string("{\"name\":") + JsonString(profile.name) +
                ",\"folder\":" + JsonString(profile.folder) + ",\"inherit\":" + JsonBool(settings.inherit) +
                ",\"raise_game\":" + JsonBool(settings.raiseGame) + ",\"free_memory_percent\":" +
                (settings.freeMemoryPercent ? std::to_string(*settings.freeMemoryPercent) : "null") +
                ",\"power_plan\":" + (settings.powerPlan.empty() ? "null" : JsonString(settings.powerPlan)) +
                ",\"games\":" + JsonList(games) + ",\"unmatched\":" + unmatched + "]}";
        first = false;
    }
    // Ignored folders are read after the loop and sit beside the profiles array, not inside it.
    return json + "],\"ignored_folders\":" + JsonList(IgnoredProfileFolders(folder)) + "}";
}
