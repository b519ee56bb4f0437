#pragma once
// The data files as they lie beside tarvelo.exe in the build tree, read through the program's
// own loaders under Wine.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/handles.h"
#include "app/settings.h"
#include "tests/app/scratch_folder.h"

// The build folder, where the data is copied beside tarvelo.exe (TARVELO_DATA_DIR is its
// Linux path; Wine sees the Unix root as drive Z:).
inline std::string DataFolder() {
    return HostPathToWindows(TARVELO_DATA_DIR);
}

inline std::string DataPath(const std::string& name) {
    return JoinPath(DataFolder(), name);
}

// The file names (not folders) in a folder matching a wildcard such as "*.txt", sorted.
inline std::vector<std::string> FilesIn(const std::string& folder, const std::string& wildcard) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA(JoinPath(folder, wildcard).c_str(), &found));
    if (!search) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (::FindNextFileA(search.get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

inline bool StartsWithByteOrderMark(const std::string& bytes) {
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0;
}
