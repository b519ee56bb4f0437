#include <gtest/gtest.h>

#include <cstring>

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
            ASSERT_TRUE(file->WriteLine(line)) << name;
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

// A boost never empties a state file: lines a restore left for later stay in front of the new
// ones, each still a line of its own, and taking back a new line never reaches into them.
TEST(StateFile, KeepingEarlierLinesWritesAfterThemAsWholeLines) {
    struct KeptCase {
        const char* earlier;  // nullptr: no file yet
        const char* after;    // the file once "C:\\new.exe" is written
    };
    const KeptCase cases[] = {
        {nullptr, "C:\\new.exe\r\n"},
        {"", "C:\\new.exe\r\n"},
        {"C:\\kept.exe\r\n", "C:\\kept.exe\r\nC:\\new.exe\r\n"},
        {"C:\\kept.exe\n", "C:\\kept.exe\nC:\\new.exe\r\n"},
        {"C:\\kept.exe", "C:\\kept.exe\r\nC:\\new.exe\r\n"},  // a last line cut short
        {"Svc\r\nC:\\g.exe|*|*|*|32\r\n", "Svc\r\nC:\\g.exe|*|*|*|32\r\nC:\\new.exe\r\n"},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.earlier ? c.earlier : "(no file)");
        ScratchFolder folder;
        const std::string path = folder / kProcessStoppedFile;
        if (c.earlier) {
            ASSERT_TRUE(WriteBytes(path, c.earlier));
        }
        auto file = CreateStateFile(folder.path(), kProcessStoppedFile);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteLine("C:\\new.exe"));
        EXPECT_EQ(c.after, ReadBytes(path));
        ASSERT_TRUE(file->TakeBackLastLine());
        const std::string after = c.after;
        EXPECT_EQ(after.substr(0, after.size() - std::strlen("C:\\new.exe\r\n")), ReadBytes(path))
            << "the new line is taken back, the kept ones stay";
    }
}

TEST(StateFile, CannotBeCreatedInAMissingFolder) {
    ScratchFolder folder;
    EXPECT_FALSE(CreateStateFile(folder / "missing", kProcessStoppedFile));
}

TEST(StateFile, ALineTakenBackLeavesTheFileAsBeforeIt) {
    ScratchFolder folder;
    const std::string path = folder / kProcessStoppedFile;
    auto file = CreateStateFile(folder.path(), kProcessStoppedFile);
    ASSERT_TRUE(file);
    EXPECT_EQ(kProcessStoppedFile, file->FileName());
    ASSERT_TRUE(file->WriteLine("C:\\a.exe"));
    ASSERT_TRUE(file->WriteLine("C:\\failed.exe"));
    ASSERT_TRUE(file->TakeBackLastLine());
    EXPECT_EQ("C:\\a.exe\r\n", ReadBytes(path)) << "taken back while the file is still open";
    ASSERT_TRUE(file->WriteLine("C:\\b.exe"));
    EXPECT_EQ("C:\\a.exe\r\nC:\\b.exe\r\n", ReadBytes(path)) << "the next line follows where it began";
    ASSERT_TRUE(file->TakeBackLastLine());
    ASSERT_TRUE(file->TakeBackLastLine());
    EXPECT_EQ("C:\\a.exe\r\n", ReadBytes(path)) << "only the line last written is taken back";
}

// The restore's side: lines from the last up, each cut off the file as it is dropped.
TEST(PendingStateLines, DropsLinesFromTheEndSoAReopenedFileHoldsExactlyTheRest) {
    ScratchFolder folder;
    const std::string path = folder / kServicesStoppedFile;
    const std::string longName(3000, 'L');
    ASSERT_TRUE(WriteBytes(path, "\r\nSvcA\r\n  SvcB \r\n\r\nSvcC\n" + longName + "\r\n \r\n"));

    auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    ASSERT_FALSE(lines->Empty());
    EXPECT_EQ(std::string(501, 'L'), lines->Last());
    lines->DropLast();
    EXPECT_EQ("\r\nSvcA\r\n  SvcB \r\n\r\nSvcC\n" + std::string(2499, 'L'), ReadBytes(path));
    EXPECT_EQ(std::string(2499, 'L'), lines->Last());
    lines->DropLast();
    EXPECT_EQ("SvcC", lines->Last());
    lines->DropLast();
    EXPECT_EQ("\r\nSvcA\r\n  SvcB \r\n\r\n", ReadBytes(path));
    lines.reset();  // the restore ends here, as if cut short

    lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ("SvcB", lines->Last());
    lines->DropLast();
    EXPECT_EQ("\r\nSvcA\r\n", ReadBytes(path));
    EXPECT_EQ("SvcA", lines->Last());
    lines->DropLast();
    EXPECT_TRUE(lines->Empty());
    EXPECT_FALSE(FileExists(path)) << "the file goes with its last line";
}

TEST(PendingStateLines, ReadsAReadOnlyFileWhoseTailAPowerCutLeftAsZeroBytes) {
    ScratchFolder folder;
    const std::string path = folder / kProcessStoppedFile;
    ASSERT_TRUE(WriteBytes(path, std::string("C:\\a.exe\r\nC:\\b.exe\r\n\0\0\0\0", 24)));
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ("C:\\b.exe", lines->Last());
    lines->DropLast();
    EXPECT_EQ("C:\\a.exe\r\n", ReadBytes(path));
    EXPECT_EQ("C:\\a.exe", lines->Last());
    lines->DropLast();
    EXPECT_FALSE(FileExists(path));
}

// A power cut can leave a stretch of zero bytes where a tail was never written; the next boost then
// ends it with a line break and writes on. Every record around such a stretch is read, by the
// restore and by whoever only counts or shows them, and a zero stretch is never a record itself.
TEST(StateRecords, AZeroStretchBeforeBetweenOrAfterRecordsEndsALineAndHidesNone) {
    const std::string kZeros(5000, '\0');  // over a line piece: no piece of it may count
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> records;
    } cases[] = {
        {"before, then a line break", kZeros + "\r\nSvcA\r\nSvcB\r\n", {"SvcA", "SvcB"}},
        {"before, running into a record", kZeros + "SvcA\r\nSvcB\r\n", {"SvcA", "SvcB"}},
        {"between, with line breaks", "SvcA\r\n" + kZeros + "\r\nSvcB\r\n", {"SvcA", "SvcB"}},
        {"between, without a line break", "SvcA" + kZeros + "SvcB\r\n", {"SvcA", "SvcB"}},
        {"between, after a cut-off record", "SvcA\r\nSv" + kZeros + "\r\nSvcB\r\n", {"SvcA", "Sv", "SvcB"}},
        {"a single zero between two records", std::string("SvcA\0SvcB", 9), {"SvcA", "SvcB"}},
        {"after", "SvcA\r\nSvcB\r\n" + kZeros, {"SvcA", "SvcB"}},
        {"after, with a last line", "SvcA\r\nSvcB\r\n" + kZeros + "\r\n", {"SvcA", "SvcB"}},
        {"over a mebibyte before", std::string(1024 * 1024 + 7, '\0') + "SvcA\r\n", {"SvcA"}},
        {"zeros only", kZeros + "\r\n" + kZeros, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder / kServicesStoppedFile;
        ASSERT_TRUE(WriteBytes(path, c.content));
        EXPECT_EQ(c.records, ReadStateRecords(path));
        EXPECT_EQ(c.records.size(), CountStateFileRecords(path));
        auto lines = PendingStateLines::Open(path);
        ASSERT_TRUE(lines);
        EXPECT_EQ(c.records, lines->All());
        // Worked from the last line up, each record is met once and the file goes with the last.
        std::vector<std::string> met;
        while (!lines->Empty()) {
            met.insert(met.begin(), lines->Last());
            lines->DropLast();
            lines.reset();
            lines = PendingStateLines::Open(path);
            if (!lines) break;
        }
        EXPECT_EQ(c.records, met);
        EXPECT_FALSE(FileExists(path));
    }
}

// Any line can go, not only the last: a record kept while the lines around it are undone. Each drop
// leaves on disk exactly the lines not dropped, in order, and no file beside it.
TEST(PendingStateLines, DropsAnyLineLeavingTheOthersInOrder) {
    const struct {
        const char* name;
        std::vector<std::size_t> drops;  // indexes, each into the lines left at that moment
        std::vector<std::string> left;
    } cases[] = {
        {"the first", {0}, {"SvcB", "SvcC", "SvcD"}},
        {"one in the middle", {2}, {"SvcA", "SvcB", "SvcD"}},
        {"the last", {3}, {"SvcA", "SvcB", "SvcC"}},
        {"the middle, then the last", {1, 2}, {"SvcA", "SvcC"}},
        {"all but the last, first first", {0, 0, 0}, {"SvcD"}},
        {"every one, from the middle out", {1, 1, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder / kServicesStoppedFile;
        // A byte-order mark, blank lines, LF-only ends and zeros: none of it may shift a line.
        ASSERT_TRUE(WriteBytes(path, "\xEF\xBB\xBFSvcA\r\n\r\n SvcB\n" + std::string(2, '\0') + "SvcC\r\nSvcD"));
        auto lines = PendingStateLines::Open(path);
        ASSERT_TRUE(lines);
        ASSERT_EQ(4u, lines->Count());
        for (const std::size_t index : c.drops) EXPECT_TRUE(lines->Drop(index));
        EXPECT_EQ(c.left, lines->All());
        EXPECT_FALSE(FileExists(path + ".new"));
        if (c.left.empty()) {
            EXPECT_FALSE(FileExists(path));
            continue;
        }
        EXPECT_EQ(c.left, ReadStateRecords(path)) << "on disk while the restore still holds the file";
        lines.reset();
        lines = PendingStateLines::Open(path);
        ASSERT_TRUE(lines);
        EXPECT_EQ(c.left, lines->All());
        // What was kept is worked on as before: the last goes by a cut, a new line follows it.
        EXPECT_TRUE(lines->Append("SvcNew"));
        lines->DropLast();
        EXPECT_EQ(c.left, ReadStateRecords(path));
    }
}

// A line dropped before an act that then could not be done goes back, as a line of its own
// whatever the file ended with.
TEST(PendingStateLines, AnAppendedLineIsOnDiskAsALineOfItsOwn) {
    const struct {
        std::string content;
        std::string after;
    } cases[] = {
        {"C:\\a.exe\r\nC:\\b.exe\r\n", "C:\\a.exe\r\nC:\\b.exe\r\nC:\\c.exe\r\n"},
        {"C:\\a.exe\r\nC:\\b.exe", "C:\\a.exe\r\nC:\\b.exe\r\nC:\\c.exe\r\n"},
        {std::string("C:\\a.exe\r\n\0\0", 12), std::string("C:\\a.exe\r\n\0\0\r\nC:\\c.exe\r\n", 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        ScratchFolder folder;
        const std::string path = folder / kProcessStoppedFile;
        ASSERT_TRUE(WriteBytes(path, c.content));
        const auto before = ReadStateRecords(path);
        ASSERT_TRUE(before && !before->empty());
        auto lines = PendingStateLines::Open(path);
        ASSERT_TRUE(lines);
        ASSERT_TRUE(lines->Append("C:\\c.exe"));
        EXPECT_EQ("C:\\c.exe", lines->Last());
        EXPECT_EQ(c.after, ReadBytes(path));
        lines->DropLast();
        EXPECT_EQ(before->back(), lines->Last());
        EXPECT_EQ(before, ReadStateRecords(path));
    }
    // The last line dropped takes the file with it; a line added back makes it again.
    ScratchFolder folder;
    const std::string path = folder / kProcessStoppedFile;
    ASSERT_TRUE(WriteBytes(path, "C:\\a.exe\r\n"));
    auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    lines->DropLast();
    ASSERT_FALSE(FileExists(path));
    ASSERT_TRUE(lines->Append("C:\\a.exe"));
    EXPECT_EQ("C:\\a.exe\r\n", ReadBytes(path));
    EXPECT_EQ("C:\\a.exe", lines->Last());
}

// A phase that changed nothing leaves an empty file behind; the restore has nothing to undo there and
// must not leave it lying about, or the program would count as still boosted.
TEST(PendingStateLines, AFileWithoutALineIsRemovedAtOnce) {
    const std::string contents[] = {"", "\r\n \r\n", std::string("\0\0\0", 3), std::string("\0\0\r\n\0", 5),
                                    "\xEF\xBB\xBF\r\n"};
    for (const std::string& content : contents) {
        SCOPED_TRACE(testing::PrintToString(content));
        ScratchFolder folder;
        const std::string path = folder / kServicesStoppedFile;
        ASSERT_TRUE(WriteBytes(path, content));
        const auto lines = PendingStateLines::Open(path);
        ASSERT_TRUE(lines);
        EXPECT_TRUE(lines->Empty());
        EXPECT_FALSE(FileExists(path));
    }
}

// A state file opened and saved again in Notepad as "UTF-8 with BOM": the mark is no part of the
// first record, so the service is still found by its name.
TEST(PendingStateLines, AByteOrderMarkIsNoPartOfTheFirstLine) {
    ScratchFolder folder;
    const std::string path = folder / kServicesStoppedFile;
    ASSERT_TRUE(WriteBytes(path, "\xEF\xBB\xBFSvcA\r\nSvcB\r\n"));
    auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ((std::vector<std::string>{"SvcA", "SvcB"}), lines->All());
    lines->DropLast();
    EXPECT_EQ("\xEF\xBB\xBFSvcA\r\n", ReadBytes(path));
    EXPECT_EQ("SvcA", lines->Last());
    lines->DropLast();
    EXPECT_FALSE(FileExists(path));
}

TEST(PendingStateLines, AFileThatCannotBeOpenedForWritingIsNotWorkedThrough) {
    ScratchFolder folder;
    const std::string path = folder / kServicesStoppedFile;
    ASSERT_TRUE(WriteBytes(path, "Svc\r\n"));
    {
        const unique_hfile held(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_FALSE(PendingStateLines::Open(path)) << "another program holds it without write sharing";
    }
    EXPECT_FALSE(PendingStateLines::Open(folder / "missing.lst"));
    const auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines) << "once the other program has let go";
    EXPECT_EQ("Svc", lines->Last());
}

// The priority restore works a file as a whole: every line, read as list files are, then the file goes.
TEST(PendingStateLines, GivesAllLinesTrimmedInFileOrderWithLongLinesCutAndDropsThemAtOnce) {
    ScratchFolder folder;
    const std::string path = folder / kRaisedPriorityFile;
    const std::string longName(3000, 'L');
    ASSERT_TRUE(WriteBytes(
        path, "SvcA\r\n  SvcB \r\n\r\n \t\r\nLf only\nlast without end" + std::string("\r\n") + longName + "\r\n"));
    auto lines = PendingStateLines::Open(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ((std::vector<std::string>{"SvcA", "SvcB", "\t", "Lf only", "last without end", std::string(2499, 'L'),
                                        std::string(501, 'L')}),
              lines->All());
    lines->DropAll();
    EXPECT_TRUE(lines->Empty());
    EXPECT_FALSE(FileExists(path));
}

// What a boost may record: only a line that the restore reads back as that very line.
TEST(ReadsBackAsOneLine, HoldsForALineTheReaderGivesBackWhole) {
    const struct {
        std::string text;
        bool whole;
    } cases[] = {
        {"C:\\Apps\\a.exe", true},
        {"Spooler", true},
        {"C:\\" + std::string(2496, 'x'), true},   // 2,499 bytes: one piece
        {"C:\\" + std::string(2497, 'x'), false},  // 2,500 bytes: two pieces
        {"C:\\" + std::string(5000, 'x'), false},
        {"", false},            // a blank line is dropped
        {" C:\\a.exe", false},  // trimmed
        {"C:\\a.exe ", false},
        {"C:\\a\r\n.exe", false},  // two lines
        {"C:\\a\n.exe", false},
        {std::string("C:\\a\0.exe", 9), false},  // cut at the zero byte
        {"\tC:\\a.exe", true},                   // a tab is not trimmed
        {"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\game.exe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " bytes: " + c.text.substr(0, 20));
        EXPECT_EQ(c.whole, ReadsBackAsOneLine(c.text));
        if (!c.whole) continue;
        ScratchFolder folder;
        auto file = CreateStateFile(folder.path(), kProcessStoppedFile);
        ASSERT_TRUE(file && file->WriteLine(c.text));
        file.reset();
        const auto lines = PendingStateLines::Open(folder / kProcessStoppedFile);
        ASSERT_TRUE(lines);
        EXPECT_EQ(std::vector<std::string>{c.text}, lines->All());
    }
}

TEST(ParsePriorityStateLine, TakesExactlyTwoNonEmptyPiecesPathAndClass) {
    const struct {
        const char* line;
        bool parsed;
        const char* path;
        long priorityClass;
    } cases[] = {
        {"C:\\Games\\game.exe|*|*|*|32", true, "C:\\Games\\game.exe", 32},
        {"C:\\Games\\game.exe|*|*|*|16384", true, "C:\\Games\\game.exe", 16384},
        {"x|*|*|*|-1", true, "x", -1},
        {"C:\\a.exe|*|*|*|normal", true, "C:\\a.exe", 0},      // no number reads as 0
        {"C:\\a.exe|*|*|*| 32 tail", true, "C:\\a.exe", 32},   // the leading number
        {"C:\\a.exe|*|*|*||*|*|*|32", true, "C:\\a.exe", 32},  // the empty piece between is dropped
        {"C:\\a.exe|*|*|*|", false, "", 0},                    // one piece
        {"|*|*|*|32", false, "", 0},                           // a program without a module list
        {"C:\\a.exe|*|*|*|32|*|*|*|64", false, "", 0},         // three pieces
        {"C:\\a.exe 32", false, "", 0},
        {"C:\\a.exe|*|*|32", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        PriorityRecord record;
        EXPECT_EQ(c.parsed, ParsePriorityStateLine(c.line, record)) << c.line;
        if (!c.parsed) continue;
        EXPECT_EQ(c.path, record.path) << c.line;
        EXPECT_EQ(c.priorityClass, record.priorityClass) << c.line;
    }
    // What the boost writes, the restore reads back.
    PriorityRecord record;
    ASSERT_TRUE(ParsePriorityStateLine(PriorityStateLine("C:\\\xD0\x98\\game.exe", HIGH_PRIORITY_CLASS), record));
    EXPECT_EQ("C:\\\xD0\x98\\game.exe", record.path);
    EXPECT_EQ(long{HIGH_PRIORITY_CLASS}, record.priorityClass);
}

}  // namespace
