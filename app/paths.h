#pragma once
// Paths: the program's own file and folder, the temporary folder, and joining and cutting paths.
// Folders are always held without a trailing backslash.
#include <string>
#include <string_view>

std::string GetModuleFilePath();
// The executable's folder without trailing backslash; at a drive root, the drive and its colon.
std::string GetModuleFolder();
// The user's temporary folder, the Windows folder and the system folder; "" when unreadable.
std::string GetTempFolder();
std::string GetWindowsFolder();
std::string GetSystemFolder();

// The folder part of a path: cut at the last backslash (dropped) or drive colon (kept).
std::string FolderOfPath(const std::string& path);
// The part of a path after its last backslash or colon; a path with neither, whole.
std::string FileNameFromPath(std::string_view path);
// folder + "\" + name.
std::string JoinPath(const std::string& folder, const std::string& name);
