#pragma once
// Test helpers for real files: a fresh folder in the temporary folder, removed with its files
// afterwards, and exact byte reading and writing. Shared by the app and lists tests.
#include <windows.h>

#include <string>
#include <string_view>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/paths.h"

class ScratchFolder {
public:
    ScratchFolder() : m_path(MakeScratchFilePath("")) { ::CreateDirectoryA(m_path.c_str(), nullptr); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { RemoveTree(m_path); }

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return JoinPath(m_path, name); }

private:
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found{};
        const unique_hfind search(::FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
        if (search) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                const std::string path = JoinPath(folder, name);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    RemoveFile(path);
            } while (::FindNextFileA(search.get(), &found));
        }
        ::RemoveDirectoryA(folder.c_str());
    }

    std::string m_path;
};

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
    const unique_hfile file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Every byte of the file, shared with writers that are still open; "<missing>" when it cannot open.
inline std::string ReadBytes(const std::string& path) {
    const unique_hfile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return "<missing>";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
    return bytes;
}

inline bool FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A path of the Linux build tree as Windows programs under Wine see it (drive Z: is the root).
inline std::string HostPathToWindows(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return "Z:" + path;
}
