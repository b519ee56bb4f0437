// The program's own folders and the path cutting and joining every subsystem shares.
#include <gtest/gtest.h>

#include "app/paths.h"
#include "tests/app/scratch_folder.h"

namespace {

struct PathCase {
    const char* path;
    const char* folder;
};

TEST(FolderOfPath, CutsAtLastBackslashOrKeepsDriveColon) {
    // Example: "C:\tool.exe" is cut at its one backslash to "C:", "C:tool.exe" with no backslash
    // keeps the drive and colon, and a bare name gives "".
    const PathCase cases[] = {
        {"C:\\Apps\\Tool\\tool.exe", "C:\\Apps\\Tool"},
        {"C:\\tool.exe", "C:"},
        {"C:tool.exe", "C:"},
        {"\\\\server\\share\\tool.exe", "\\\\server\\share"},
        {"Z:\\\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B\\\xD0\xB8.exe", "Z:\\\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B"},  // UTF-8 folder
        {"tool.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.folder, FolderOfPath(c.path)) << c.path;
}

TEST(ModuleFolder, IsTheFolderTheTestExeWasStartedFrom) {
    EXPECT_EQ(HostPathToWindows(TEST_BINARY_DIR), GetModuleFolder());
    EXPECT_EQ(JoinPath(GetModuleFolder(), "test_app.exe"), GetModuleFilePath());
}

TEST(TempFolder, IsAnExistingFolderWithoutTrailingBackslash) {
    const std::string temp = GetTempFolder();
    ASSERT_FALSE(temp.empty());
    // back() is reached only after the emptiness assert, so it never reads an empty string.
    EXPECT_NE('\\', temp.back());
    const DWORD attributes = ::GetFileAttributesA(temp.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(FileNameFromPath, TakesWhatFollowsTheLastBackslashOrColon) {
    // A trailing backslash leaves an empty name, and dots in the name are no separator.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\games\\chat.exe", "chat.exe"},
                 {"D:tool.exe", "tool.exe"},
                 {"plain.exe", "plain.exe"},
                 {"C:\\folder\\", ""},
                 {"", ""},
                 {"\\\\server\\share\\a.b.exe", "a.b.exe"}};
    for (const auto& c : cases) EXPECT_EQ(c.name, FileNameFromPath(c.path)) << c.path;
}

TEST(SystemFolders, AreExistingFoldersWithoutTrailingBackslash) {
    // Windows and system folders pass the same checks: present, a directory, no trailing
    // backslash.
    for (const std::string& folder : {GetWindowsFolder(), GetSystemFolder()}) {
        ASSERT_FALSE(folder.empty());
        EXPECT_NE('\\', folder.back()) << folder;
        const DWORD attributes = ::GetFileAttributesA(folder.c_str());
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes) << folder;
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << folder;
    }
    // lstrcmpiA compares without regard to case, so the joined "system32" matches however the
    // system folder is spelled.
    EXPECT_EQ(0, ::lstrcmpiA(JoinPath(GetWindowsFolder(), "system32").c_str(), GetSystemFolder().c_str()));
}

}  // namespace
