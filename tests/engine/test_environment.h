#pragma once
// A throw-away program folder for engine tests (list and state files, Settings.ini), removed with
// everything in it when the test ends.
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

// The path of folder\Settings.ini, which is written with FreeMemoryPercent when freeMemoryText is
// given and otherwise left absent (the defaults apply).
std::string TestSettings(const TestFolder& folder, const char* freeMemoryText = nullptr);

inline constexpr const char* kMissingFile = "<missing>";
