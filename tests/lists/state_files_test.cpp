#include <gtest/gtest.h>

#include "lists/state_files.h"
#include "tests/app/scratch_folder.h"

namespace {

struct PriorityCase {
    const char* path;
    long priorityClass;
    const char* line;
};

TEST(PriorityStateLine, IsPathSeparatorAndSignedDecimalClass) {
    const PriorityCase cases[] = {
        {"C:\\Games\\game.exe", NORMAL_PRIORITY_CLASS, "C:\\Games\\game.exe|*|*|*|32"},
        {"C:\\Games\\game.exe", BELOW_NORMAL_PRIORITY_CLASS, "C:\\Games\\game.exe|*|*|*|16384"},
        {"", IDLE_PRIORITY_CLASS, "|*|*|*|64"},  // a program without a module list
        {"x", -1, "x|*|*|*|-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, PriorityStateLine(c.path, c.priorityClass)) << c.line;
}

TEST(StateFile, LinesReachTheFileAsWrittenEndedByCrLfWithoutBom) {
    ScratchFolder folder;
    const std::string cyrillicPath = "C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\game.exe";  // UTF-8 bytes stay as they are
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {kServicesStoppedFile, {"Spooler", "wuauserv"}},
        {kProcessStoppedFile, {"C:\\Apps\\a.exe", "C:\\Apps\\a.exe", ""}},
        {kRaisedPriorityFile, {PriorityStateLine(cyrillicPath, NORMAL_PRIORITY_CLASS), PriorityStateLine("", 32)}},
    };
    for (const auto& [name, lines] : files) {
        const std::string path = folder / name;
        auto file = CreateStateFile(folder.path(), name);
        ASSERT_TRUE(file) << name;
        std::string expected;
        for (const std::string& line : lines) {
            WriteStateLine(*file, line);
            expected += line + "\r\n";
            // Each line is in the file while it is still open, before the next change is made.
            EXPECT_EQ(expected, ReadBytes(path)) << name;
        }
        file.reset();
        EXPECT_EQ(expected, ReadBytes(path)) << name;
    }
    EXPECT_EQ("C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\game.exe|*|*|*|32\r\n|*|*|*|32\r\n",
              ReadBytes(folder / kRaisedPriorityFile));
}

TEST(StateFile, CreatingEmptiesAnEarlierFileAndAPhaseWithoutChangesLeavesItEmpty) {
    ScratchFolder folder;
    const std::string path = folder / kServicesStoppedFile;
    ASSERT_TRUE(WriteBytes(path, "Old\r\nLines\r\n"));
    auto file = CreateStateFile(folder.path(), kServicesStoppedFile);
    ASSERT_TRUE(file);
    EXPECT_EQ("", ReadBytes(path));
    file.reset();
    EXPECT_EQ("", ReadBytes(path));
}

TEST(StateFile, CannotBeCreatedInAMissingFolder) {
    ScratchFolder folder;
    EXPECT_FALSE(CreateStateFile(folder / "missing", kProcessStoppedFile));
}

}  // namespace
