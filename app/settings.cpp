#include "app/settings.h"

#include <windows.h>

#include <array>
#include <string_view>

std::string g_settingsIniPath;
std::string g_tmpIniPath;

namespace {

using PathBuffer = std::array<char, MAX_PATH>;

// The profile functions cut a longer value; the size passed is one less than the buffer.
constexpr DWORD kSettingTextBufferSize = 65536;

std::string WithoutTrailingBackslash(const char* text, UINT length) {
    std::string result(text, length);
    if (!result.empty() && result.back() == '\\') result.pop_back();
    return result;
}

// Replaces every occurrence of macro in text by replacement; false when there was none.
bool ReplaceAll(std::string& text, std::string_view macro, const std::string& replacement) {
    std::size_t position = text.find(macro);
    if (position == std::string::npos) return false;
    do {
        text.replace(position, macro.size(), replacement);
        position = text.find(macro, position + replacement.size());
    } while (position != std::string::npos);
    return true;
}

}  // namespace

std::string GetModuleFilePath() {
    PathBuffer buffer{};
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // On truncation the text may lack its terminating zero; the length is what was written.
    return std::string(buffer.data(), length < buffer.size() ? length : buffer.size());
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\:");
    if (cut == std::string::npos) return {};
    // The drive colon stays ("C:tool.exe" -> "C:"); a backslash goes ("C:\tool.exe" -> "C:").
    return path.substr(0, path[cut] == ':' ? cut + 1 : cut);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

std::string GetModuleFolder() {
    return FolderOfPath(GetModuleFilePath());
}

std::string GetTempFolder() {
    PathBuffer buffer{};
    const DWORD length = ::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
    return length < buffer.size() ? WithoutTrailingBackslash(buffer.data(), length) : std::string();
}

MacroFolders CurrentMacroFolders() {
    MacroFolders folders;
    PathBuffer buffer{};
    const UINT size = static_cast<UINT>(buffer.size());
    // A call that fails or needs a larger buffer returns 0 or the needed size; both give "".
    UINT length = ::GetWindowsDirectoryA(buffer.data(), size);
    if (length < size) folders.windows = WithoutTrailingBackslash(buffer.data(), length);
    length = ::GetSystemDirectoryA(buffer.data(), size);
    if (length < size) folders.system = WithoutTrailingBackslash(buffer.data(), length);
    folders.temp = GetTempFolder();
    folders.module = GetModuleFolder();
    return folders;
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
        if (ReplaceAll(result, macro, *folder)) break;  // one macro kind per value
    }
    return result;
}

std::string ReadSettingText(const std::string& section, const std::string& key,
                            const std::string& defaultText, const std::string& filePath) {
    std::string buffer(kSettingTextBufferSize, '\0');
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultText.c_str(),
                                                    buffer.data(), kSettingTextBufferSize - 1,
                                                    filePath.c_str());
    buffer.resize(length);
    return ExpandPathMacros(buffer, CurrentMacroFolders());
}

int ReadSettingInt(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& filePath) {
    return static_cast<int>(
        ::GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, filePath.c_str()));
}

bool WriteSettingInt(const std::string& section, const std::string& key, long value,
                     const std::string& filePath) {
    const std::string text = std::to_string(value);  // signed decimal, as "%ld" gives it
    return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), text.c_str(), filePath.c_str()) != FALSE;
}
