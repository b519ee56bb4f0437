#include "app/paths.h"

#include <windows.h>

#include "app/growing_text.h"

namespace {

constexpr const char* kPathCuts = "\\:";

// A folder read in full, without trailing backslash; "" when the call failed.
template <typename Read>
std::string ReadFolder(Read read) {
    std::string folder = ReadGrowingText(read);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

std::string GetModuleFilePath() {
    // A path cut short comes back with the buffer's full length, which asks for a larger one.
    return ReadGrowingText(
        [](char* buffer, DWORD capacity) { return ::GetModuleFileNameA(nullptr, buffer, capacity); });
}

std::string GetModuleFolder() {
    return FolderOfPath(GetModuleFilePath());
}

std::string GetTempFolder() {
    return ReadFolder([](char* buffer, DWORD capacity) { return ::GetTempPathA(capacity, buffer); });
}

std::string GetWindowsFolder() {
    return ReadFolder([](char* buffer, DWORD capacity) { return ::GetWindowsDirectoryA(buffer, capacity); });
}

std::string GetSystemFolder() {
    return ReadFolder([](char* buffer, DWORD capacity) { return ::GetSystemDirectoryA(buffer, capacity); });
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t cut = path.find_last_of(kPathCuts);
    if (cut == std::string::npos) return {};
    // The drive colon stays ("C:tool.exe" -> "C:"); a backslash goes ("C:\tool.exe" -> "C:").
    return path.substr(0, path[cut] == ':' ? cut + 1 : cut);
}

std::string FileNameFromPath(std::string_view path) {
    const std::size_t cut = path.find_last_of(kPathCuts);
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}
