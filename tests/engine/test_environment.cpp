#include "tests/engine/test_environment.h"

#include <fstream>
#include <sstream>

#include "app/handles.h"
#include "app/language_table.h"
#include "app/settings.h"

namespace {

// Keys with the number of their arguments; every text is the key and " %s" per argument. LNG26
// carries a per cent sign: a text without arguments is no format and keeps it as written.
constexpr struct {
    const char* key;
    int arguments;
} kLanguageKeys[] = {{"LNG4", 0},  {"LNG5", 0},  {"LNG8", 2},  {"LNG11", 2}, {"LNG12", 0},
                     {"LNG14", 0}, {"LNG15", 0}, {"LNG16", 1}, {"LNG17", 0}, {"LNG18", 1}, {"LNG25", 0},
                     {"LNG27", 2}, {"LNG36", 0}, {"LNG37", 1}, {"LNG38", 0}, {"LNG39", 1}};

void RemoveFolderTree(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA((folder + "\\*").c_str(), &found));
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
    if (!in) return kMissingFile;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TestFolder::Exists(const std::string& name) const {
    return ::GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void UseTestSettings(const TestFolder& folder, const char* freeMemoryText) {
    std::string language = "[String]\r\n";
    for (const auto& [key, arguments] : kLanguageKeys) {
        language += std::string(key) + "=" + key;
        for (int i = 0; i < arguments; ++i) language += " %s";
        language += "\r\n";
    }
    language += "LNG9=service\r\nLNG26=LNG26 100%\r\n";
    folder.Write("language.txt", language);
    g_languageTable.SetFiles(folder.File("language.txt"), "");

    g_settingsIniPath = folder.File("Settings.ini");
    if (freeMemoryText) folder.Write("Settings.ini", std::string("[Settings]\r\nFreeMemoryPercent=") + freeMemoryText + "\r\n");
}
