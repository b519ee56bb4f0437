// The list-file cache on real files under Wine: after any change to a file a reading through the
// cache gives what a fresh reading gives, and a reading that failed is not kept.
#include <gtest/gtest.h>

#include <functional>

#include "lists/list_file_cache.h"
#include "tests/app/scratch_folder.h"

namespace {

constexpr const char* kFirst = "a.exe,*,*,*\r\n";

// Moves the file's last-write time a second on, as a save a second later does.
bool SavedASecondLater(const std::string& path) {
    const unique_hfile file(::CreateFileA(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME written{};
    if (!file || !::GetFileTime(file.get(), nullptr, nullptr, &written)) return false;
    ULARGE_INTEGER time{};
    time.LowPart = written.dwLowDateTime;
    time.HighPart = written.dwHighDateTime;
    time.QuadPart += 10'000'000;
    written.dwLowDateTime = time.LowPart;
    written.dwHighDateTime = time.HighPart;
    return ::SetFileTime(file.get(), nullptr, nullptr, &written) != FALSE;
}

struct ChangeCase {
    const char* name;
    std::function<bool(const std::string& path)> change;
    EntryList expected;
};

TEST(ListFileCache, GivesWhatTheFileHoldsNowAfterEveryChange) {
    const ChangeCase cases[] = {
        {"unchanged", [](const std::string&) { return true; }, {{"a.exe", "*", "*", "*"}}},
        {"a line added",
         [](const std::string& path) { return WriteBytes(path, "a.exe,*,*,*\r\nb.exe,*,*,*\r\n"); },
         {{"a.exe", "*", "*", "*"}, {"b.exe", "*", "*", "*"}}},
        // The same size: only the time of the save tells the cache.
        {"another line of the same length",
         [](const std::string& path) { return WriteBytes(path, "z.exe,*,*,*\r\n") && SavedASecondLater(path); },
         {{"z.exe", "*", "*", "*"}}},
        {"deleted", [](const std::string& path) { return ::DeleteFileA(path.c_str()) != FALSE; }, {}},
        {"a folder in its place",
         [](const std::string& path) {
             return ::DeleteFileA(path.c_str()) && ::CreateDirectoryA(path.c_str(), nullptr);
         },
         {}},
    };
    for (const ChangeCase& c : cases) {
        ScratchFolder folder;
        const std::string path = folder / "games.lst";
        ASSERT_TRUE(WriteBytes(path, kFirst));
        ListFileCache cache;
        ASSERT_EQ((EntryList{{"a.exe", "*", "*", "*"}}), cache.Entries(path, kProgramEntryFields)) << c.name;
        ASSERT_TRUE(c.change(path)) << c.name;
        EXPECT_EQ(c.expected, cache.Entries(path, kProgramEntryFields)) << c.name;
    }
}

// A file held open without sharing (an editor saving it) reads as nothing, and as what it holds
// once it is free again, unchanged as it is.
TEST(ListFileCache, KeepsNoReadingThatFailed) {
    ScratchFolder folder;
    const std::string path = folder / "games.lst";
    ASSERT_TRUE(WriteBytes(path, kFirst));
    ListFileCache cache;
    {
        const unique_hfile holder(
            ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_EQ(EntryList{}, cache.Entries(path, kProgramEntryFields));
    }
    EXPECT_EQ((EntryList{{"a.exe", "*", "*", "*"}}), cache.Entries(path, kProgramEntryFields));
}

}  // namespace
