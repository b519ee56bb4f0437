/*
 * Reads and writes settings in INI files through the profile functions, and expands path macros in
 * text values. ReadSettingText reads a value, then replaces the first macro kind that occurs in it
 * with the folder that kind stands for. The folders are read anew at each call. The two globals
 * hold the INI paths that callers pass in as filePath.
 */
#include "app/settings.h"

#include <windows.h>

#include <string_view>

#include "app/paths.h"

std::string g_settingsIniPath;
std::string g_tmpIniPath;

namespace {

// The profile functions cut a longer value; the size passed is one less than the buffer.
constexpr DWORD kSettingTextBufferSize = 65536;

// Replaces every occurrence of macro in text by replacement; false when there was none.
bool ReplaceAll(std::string& text, std::string_view macro, const std::string& replacement) {
    // Example: "%temp_path%\a;%temp_path%\b" has both occurrences replaced, and the function
    // returns true.
    std::size_t position = text.find(macro);
    if (position == std::string::npos) return false;
    do {
        text.replace(position, macro.size(), replacement);
        // The search resumes after the inserted text, so a folder name that itself contains the
        // macro is not expanded again.
        position = text.find(macro, position + replacement.size());
    } while (position != std::string::npos);
    return true;
}

}  // namespace

MacroFolders CurrentMacroFolders() {
    return {GetModuleFolder(), GetWindowsFolder(), GetSystemFolder(), GetTempFolder()};
}

std::string ExpandPathMacros(const std::string& value, const MacroFolders& folders) {
    const std::pair<std::string_view, const std::string*> macros[] = {
        {"%module_path%", &folders.module},
        {"%window_path%", &folders.windows},
        {"%system_path%", &folders.system},
        {"%temp_path%", &folders.temp},
    };
    std::string result = value;
    for (const auto& [macro, folder] : macros) {
        // Example: "%module_path%\x;%temp_path%\y" expands the module folder only, and %temp_path%
        // stays as written.
        if (ReplaceAll(result, macro, *folder)) break;  // one macro kind per value
    }
    return result;
}

std::string ReadSettingText(const std::string& section, const std::string& key, const std::string& defaultText,
                            const std::string& filePath) {
    std::string buffer(kSettingTextBufferSize, '\0');
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(), buffer.data(),
                                                    kSettingTextBufferSize - 1, filePath.c_str());
    // The length excludes the terminator, so the resize leaves just the value or the default.
    buffer.resize(length);
    // The folders are read again on every call, so a changed temporary folder is picked up.
    return ExpandPathMacros(buffer, CurrentMacroFolders());
}

int ReadSettingInt(const std::string& section, const std::string& key, int defaultValue, const std::string& filePath) {
    // The UINT result is cast back to int, so a default of -1 returns as -1.
    return static_cast<int>(::GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, filePath.c_str()));
}

bool WriteSettingInt(const std::string& section, const std::string& key, long value, const std::string& filePath) {
    const std::string text = std::to_string(value);  // signed decimal, as "%ld" gives it
    // False when the profile function could not write the value.
    return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), text.c_str(), filePath.c_str()) != FALSE;
}
