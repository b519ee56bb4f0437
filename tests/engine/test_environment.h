#pragma once
// A throw-away program folder for engine tests: list and state files, Settings.ini and a language
// file whose every text is its key followed by " %s" per argument, so log lines read like
// "LNG16 chat.exe". Removed with everything in it when the test ends.
#include <windows.h>

#include <string>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const;
    void Write(const std::string& name, const std::string& content) const;
    // The file's bytes; "<missing>" when it does not exist.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string m_path;
};

// Points g_languageTable at a test language file and g_settingsIniPath at folder\Settings.ini
// (created with FreeMemoryPercent when freeMemoryText is given).
void UseTestSettings(const TestFolder& folder, const char* freeMemoryText = nullptr);

inline constexpr const char* kMissingFile = "<missing>";
