#pragma once
// The INI settings beside the executable and the path macros their values may hold.
#include <string>

// Full paths of Settings.ini (the user's settings, only read) and Tmp.ini (the program's own
// remembered state). Set once at start-up, before any other thread exists.
extern std::string g_settingsIniPath;
extern std::string g_tmpIniPath;

inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kSettingsFileName = "Settings.ini";  // beside the program

// The folders the path macros stand for, each without trailing backslash.
struct MacroFolders {
    std::string module;   // "%module_path%"
    std::string windows;  // "%window_path%"
    std::string system;   // "%system_path%"
    std::string temp;     // "%temp_path%"
};
MacroFolders CurrentMacroFolders();
// Expands only the first macro kind, in the order module, window, system, temp, that occurs in
// the value (case-sensitive); every occurrence of that macro is replaced, others stay as written.
std::string ExpandPathMacros(const std::string& value, const MacroFolders& folders);

std::string ReadSettingText(const std::string& section, const std::string& key, const std::string& defaultText,
                            const std::string& filePath);
int ReadSettingInt(const std::string& section, const std::string& key, int defaultValue, const std::string& filePath);
bool WriteSettingInt(const std::string& section, const std::string& key, long value, const std::string& filePath);
