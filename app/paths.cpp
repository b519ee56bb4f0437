#include "app/paths.h"

#include <windows.h>

#include <array>

namespace {

using PathBuffer = std::array<char, MAX_PATH>;

constexpr const char* kPathCuts = "\\:";

// What a folder query wrote, without trailing backslash. A call that failed or needed a larger
// buffer returns 0 or the needed size; both give "".
std::string FolderFromBuffer(const PathBuffer& buffer, DWORD length) {
    if (length >= buffer.size()) return {};
    std::string folder(buffer.data(), length);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

std::string GetModuleFilePath() {
    PathBuffer buffer{};
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // On truncation the text may lack its terminating zero; the length is what was written.
    return std::string(buffer.data(), length < buffer.size() ? length : buffer.size());
}

std::string GetModuleFolder() {
    return FolderOfPath(GetModuleFilePath());
}

std::string GetTempFolder() {
    PathBuffer buffer{};
    return FolderFromBuffer(buffer, ::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data()));
}

std::string GetWindowsFolder() {
    PathBuffer buffer{};
    return FolderFromBuffer(buffer, ::GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size())));
}

std::string GetSystemFolder() {
    PathBuffer buffer{};
    return FolderFromBuffer(buffer, ::GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size())));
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
