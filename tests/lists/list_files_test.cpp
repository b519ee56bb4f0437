#include <gtest/gtest.h>

#include "lists/list_files.h"
#include "tests/app/scratch_folder.h"

namespace {

const EntryList kBefore{{"from", "before", "x", "y"}};

TEST(LoadListFile, AppendsTheEntriesOfARealFile) {
    ScratchFolder folder;
    const std::string path = folder / "process.lst";
    const std::string bom = "\xEF\xBB\xBF";
    ASSERT_TRUE(WriteBytes(path, bom +
                                     "## defaults\r\n"
                                     "\r\n"
                                     "game.exe,*,*\r\n"
                                     "\tgame.exe,\"C:\\A,B\\game.exe\",*,*\n" +
                                     std::string(3000, 'x') + "\n"));
    EntryList list = kBefore;
    LoadListFile(path, kProgramEntryFields, list);
    // With a minimum of 1 every line with a field shows; the comment after the byte-order mark is
    // still a comment.
    EntryList all = kBefore;
    LoadListFile(path, 1, all);
    ASSERT_EQ(5u, all.size());
    EXPECT_EQ((ListEntry{"game.exe", "*", "*"}), all[1]);
    EXPECT_EQ((ListEntry{std::string(2499, 'x')}), all[3]);
    EXPECT_EQ((ListEntry{std::string(501, 'x')}), all[4]);
    // With the program-entry minimum only the four-field line is added, after what was there.
    EXPECT_EQ((EntryList{kBefore[0], {"\tgame.exe", "C:\\A,B\\game.exe", "*", "*"}}), list);
}

TEST(LoadListFile, AddsNothingForAMissingPathAFolderOrAFileThatCannotBeOpened) {
    ScratchFolder folder;
    const std::string locked = folder / "locked.lst";
    ASSERT_TRUE(WriteBytes(locked, "a,b,c,d\r\n"));
    ASSERT_TRUE(::CreateDirectoryA((folder / "folder.lst").c_str(), nullptr));
    // Held open with no sharing, the file cannot be opened for reading.
    const unique_hfile holder(
        ::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    for (const std::string& path : {folder / "missing.lst", folder / "folder.lst", locked}) {
        EntryList list = kBefore;
        LoadListFile(path, 1, list);
        EXPECT_EQ(kBefore, list) << path;
    }
}

TEST(LoadListFile, ReadsAFileAnotherProgramHasOpenForWriting) {
    ScratchFolder folder;
    const std::string path = folder / "process_user.lst";
    ASSERT_TRUE(WriteBytes(path, "a,b,c,d\r\n"));
    // An editor that keeps the file open and lets others read and write.
    const unique_hfile editor(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(editor);
    EntryList list;
    LoadListFile(path, kProgramEntryFields, list);
    EXPECT_EQ((EntryList{{"a", "b", "c", "d"}}), list);
}

struct BoostListsCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    BoostLists expected;
};

TEST(LoadBoostLists, RefillsTheFiveListsDefaultFilesFirst) {
    const BoostListsCase cases[] = {
        {"every file",
         {{"services.lst", "svc1,*,*\r\n"},
          {"services_user.lst", "svc2,*,*\r\nsvc1,*,*\r\n"},
          {"services_exclusion.lst", "keep,*,*\r\n"},
          {"process.lst", "a.exe,*,*,*\r\n"},
          {"process_user.lst", "b.exe,*,*,*\r\nshort,*,*\r\n"},
          {"process_exclusion.lst", "c.exe,*,*,*\r\n"},
          {"process_highPriority.lst", "game.exe,*,*,*\r\n"}},
         {{{"svc1", "*", "*"}, {"svc2", "*", "*"}, {"svc1", "*", "*"}},
          {{"keep", "*", "*"}},
          {{"a.exe", "*", "*", "*"}, {"b.exe", "*", "*", "*"}},
          {{"c.exe", "*", "*", "*"}},
          {{"game.exe", "*", "*", "*"}}}},
        {"user files missing",
         {{"services.lst", "svc1,*,*\r\n"}, {"process.lst", "a.exe,*,*,*\r\n"}},
         {{{"svc1", "*", "*"}}, {}, {{"a.exe", "*", "*", "*"}}, {}, {}}},
        {"only user files", {{"services_user.lst", "svc2,*,*\r\n"}}, {{{"svc2", "*", "*"}}, {}, {}, {}, {}}},
        {"no files", {}, {}},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        for (const auto& [name, content] : c.files) ASSERT_TRUE(WriteBytes(folder / name, content));
        // Lists left from an earlier boost are emptied first.
        BoostLists lists{kBefore, kBefore, kBefore, kBefore, kBefore};
        LoadBoostLists(lists, folder.path());
        EXPECT_EQ(c.expected.services, lists.services) << c.name;
        EXPECT_EQ(c.expected.servicesExclusion, lists.servicesExclusion) << c.name;
        EXPECT_EQ(c.expected.processes, lists.processes) << c.name;
        EXPECT_EQ(c.expected.processExclusion, lists.processExclusion) << c.name;
        EXPECT_EQ(c.expected.highPriority, lists.highPriority) << c.name;
    }
}

// The program's code page is UTF-8, so a list saved as UTF-8 matches names beyond English in any
// case, while the same list saved as ANSI (Windows-1252 or 1251 bytes) never does.
TEST(LoadListFile, MatchesLettersBeyondEnglishOnlyInAListSavedAsUtf8) {
    ScratchFolder folder;
    const std::string runningName = "Caf\xC3\xA9-\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.exe";  // Café-Игра.exe in UTF-8
    const struct {
        const char* encoding;
        std::string line;
        bool matches;
    } cases[] = {
        {"UTF-8, lower case", "caf\xC3\xA9-\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe,*,*,*\r\n", true},
        {"UTF-8, upper case", "CAF\xC3\x89-\xD0\x98\xD0\x93\xD0\xA0\xD0\x90.EXE,*,*,*\r\n", true},
        {"Windows-1252 and 1251", "caf\xE9-\xE8\xE3\xF0\xE0.exe,*,*,*\r\n", false},
        {"Windows-1252, ASCII name part only", "caf\xE9*,*,*,*\r\n", false},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "process_user.lst";
        ASSERT_TRUE(WriteBytes(path, c.line)) << c.encoding;
        EntryList list;
        LoadListFile(path, kProgramEntryFields, list);
        ASSERT_EQ(1u, list.size()) << c.encoding;
        EXPECT_EQ(c.matches, EntryMatches(list[0], {runningName})) << c.encoding;
    }
}

}  // namespace

// The preview names the list file and line of each entry: lines are counted as an editor counts
// them, comments, blank lines and lines with too few fields included.
TEST(LoadBoostLists, KnowsTheFileAndLineOfEveryEntry) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder / "services.lst", "## shipped\r\nsvc1,*,*\r\n\r\nshort,*\r\nsvc2,*,*"));
    ASSERT_TRUE(WriteBytes(folder / "services_user.lst", "\n\nmine,*,*\n"));
    ASSERT_TRUE(WriteBytes(folder / "process_exclusion.lst", "   \r\nc.exe,*,*,*\r\n"));
    // A line longer than a piece: its second piece is an entry of its own, on the same line.
    ASSERT_TRUE(WriteBytes(folder / "process.lst",
                           "a.exe,*,*,*\r\n" + std::string(2499, 'x') + "b.exe,*,*,*\r\nd.exe,*,*,*\r\n"));
    BoostLists lists;
    LoadBoostLists(lists, folder.path());
    EXPECT_EQ((EntryOrigins{{"services.lst", 2}, {"services.lst", 5}, {"services_user.lst", 3}}),
              lists.origins.services);
    EXPECT_EQ((EntryOrigins{{"process_exclusion.lst", 2}}), lists.origins.processExclusion);
    EXPECT_EQ((EntryOrigins{{"process.lst", 1}, {"process.lst", 2}, {"process.lst", 3}}), lists.origins.processes);
    EXPECT_EQ(lists.processes.size(), lists.origins.processes.size());
    EXPECT_TRUE(lists.origins.servicesExclusion.empty());
    EXPECT_TRUE(lists.origins.highPriority.empty());
}
