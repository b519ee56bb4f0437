#pragma once
// The profiles as tarvelo-cli reads them from the folder beside it, without the tray program: which
// profile a game gets (preview --game), and the profiles command.
#include <string>
#include <vector>

// Which profile the automatic boost would give the program at path.
struct GameResolution {
    std::string path;        // as the lists match it: full, from the current folder
    bool fileFound = false;  // its version strings could be read; else it is matched by name and path only
    bool isGame = false;     // the game lists or a profile name it, and games_exclusion.lst does not
    std::string profile;     // the profile it gets; "": the lists beside the program
    std::vector<std::string> alsoNamedBy;  // later profiles by name that name it too
};
GameResolution ResolveGame(const std::string& folder, const std::string& path);
// The lines that say it, and the same as a JSON object.
std::vector<std::string> GameResolutionText(const GameResolution& game);
std::string GameResolutionJson(const GameResolution& game);

// Each profile with its settings, its games and the lines of its lists that can match nothing on
// this PC; then the folders passed over because their names break the rule.
std::vector<std::string> ProfilesText(const std::string& folder);
std::string ProfilesJson(const std::string& folder);
