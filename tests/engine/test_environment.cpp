/*
 * Creates a throw-away folder for each test under the system temp path and deletes it with
 * everything inside when the object goes. The folder name combines the process id with a counter,
 * so parallel test processes and successive tests in one process never share a folder. Files in it
 * are written and read as raw bytes. TestSettings returns the Settings.ini path whether or not it
 * wrote the file.
 */
#include "tests/engine/test_environment.h"

#include <fstream>
#include <sstream>

#include "app/handles.h"

namespace {

// Empties the tree depth-first and then removes the folder itself. Each entry's attributes are
// reset to normal first, so a read-only file or subfolder can still be deleted. Errors are not
// reported.
void RemoveFolderTree(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA((folder + "\\*").c_str(), &found));
    // If FindFirstFileA fails, the loop never runs, but removing the folder is still attempted.
    for (bool more = bool(search); more; more = ::FindNextFileA(search.get(), &found)) {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveFolderTree(path);
        } else {
            ::DeleteFileA(path.c_str());
        }
    }
    ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

TestFolder::TestFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The counter is shared by every instance in the process. For example, process 1234's second
    // folder ends in tarvelo-engine-1234-2. GetTempPathA's result already ends in a backslash.
    static int counter = 0;
    m_path = std::string(temp) + "tarvelo-engine-" + std::to_string(::GetCurrentProcessId()) + "-" +
             std::to_string(++counter);
    ::CreateDirectoryA(m_path.c_str(), nullptr);
}

TestFolder::~TestFolder() {
    RemoveFolderTree(m_path);
}

std::string TestFolder::File(const std::string& name) const {
    return m_path + "\\" + name;
}

void TestFolder::Write(const std::string& name, const std::string& content) const {
    std::ofstream(File(name), std::ios::binary) << content;
}

std::string TestFolder::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    // An unopenable file, whether absent or locked, reads as kMissingFile rather than as an empty
    // string.
    if (!in) return kMissingFile;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TestFolder::Exists(const std::string& name) const {
    return ::GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TestSettings(const TestFolder& folder, const char* freeMemoryText) {
    if (freeMemoryText)
        folder.Write("Settings.ini", std::string("[Settings]\r\nFreeMemoryPercent=") + freeMemoryText + "\r\n");
    return folder.File("Settings.ini");
}
