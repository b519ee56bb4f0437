#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "app/handles.h"
#include "app/history_file.h"
#include "tests/app/scratch_folder.h"

namespace {

SYSTEMTIME At(WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

std::string ReadAll(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text, nullptr, ReadSharing::ReadersAndWriters);
    return text;
}

}  // namespace

TEST(HistoryFile, OneLinePerRowWithDateAndTimeInUtf8) {
    ScratchFolder folder;
    {
        HistoryFile history(folder.path());
        history.Append(At(9, 5, 1), "Services");
        history.Append(At(9, 5, 2), "");
        history.Append(At(23, 59, 59), "Игра закрыта: игра.exe");
    }
    EXPECT_EQ(
        "2026-03-07 09:05:01  Services\r\n2026-03-07 09:05:02  \r\n2026-03-07 23:59:59  Игра закрыта: игра.exe\r\n",
        ReadAll(folder / kHistoryFileName));
    // A later run appends to it.
    HistoryFile again(folder.path());
    again.Append(At(10, 0, 0), "again");
    EXPECT_EQ((std::vector<std::string>{"2026-03-07 23:59:59  Игра закрыта: игра.exe", "2026-03-07 10:00:00  again"}),
              ReadHistoryTail(folder.path(), 2));
}

TEST(HistoryFile, TurnsOverAtItsBoundKeepingOneOlderFile) {
    ScratchFolder folder;
    constexpr std::uint64_t kLimit = 300;
    HistoryFile history(folder.path(), kLimit);
    const std::string row(40, 'r');  // 64 bytes a line with its stamp, digit and line end
    for (int line = 0; line < 20; ++line) {
        history.Append(At(12, 0, static_cast<WORD>(line)), row + std::to_string(line % 10));
        LARGE_INTEGER size = {};
        const unique_hfile file(::CreateFileA((folder / kHistoryFileName).c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file && ::GetFileSizeEx(file.get(), &size));
        EXPECT_LE(static_cast<std::uint64_t>(size.QuadPart), kLimit) << line;
    }
    // 4 lines fit a file; 20 lines turned it over four times. The older file holds the 4 lines
    // before the current file's 4, and nothing older is kept.
    const std::string older = ReadAll(folder / kOlderHistoryFileName);
    EXPECT_EQ(4u * 64u, older.size());
    EXPECT_EQ(0u, older.find("2026-03-07 12:00:12  "));
    EXPECT_TRUE(IsExistingFile(folder / kHistoryFileName));
    const std::vector<std::string> tail = ReadHistoryTail(folder.path(), 6);
    ASSERT_EQ(6u, tail.size());
    EXPECT_EQ("2026-03-07 12:00:14  " + row + "4", tail.front()) << "from the older file";
    EXPECT_EQ("2026-03-07 12:00:19  " + row + "9", tail.back());
    EXPECT_EQ(8u, ReadHistoryTail(folder.path(), 100).size()) << "no more than the two files hold";
}

// A power cut can leave a stretch of zero bytes in the history, and the program then writes on
// after it: the lines before and after the stretch are all read, the stretch is no line.
TEST(HistoryFile, TheTailReadsEveryLineAroundAZeroStretch) {
    const std::string kZeros(2 * 1024 * 1024, '\0');  // over the old 1 MiB reading chunk
    const struct {
        const char* name;
        std::string current;
        std::string older;              // "" for no older file
        std::vector<std::string> tail;  // of 3
    } cases[] = {
        {"before", kZeros + "one\r\ntwo\r\n", "", {"one", "two"}},
        {"between, with a line break", "one\r\n" + kZeros + "\r\ntwo\r\n", "", {"one", "two"}},
        {"between, running into a line", "one\r\n" + kZeros + "two\r\nthree\r\n", "", {"one", "two", "three"}},
        {"after", "one\r\ntwo\r\n" + kZeros, "", {"one", "two"}},
        {"in the older file", "three\r\n", "zero\r\none" + kZeros + "two\r\n", {"one", "two", "three"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ASSERT_TRUE(WriteBytes(folder / kHistoryFileName, c.current));
        if (!c.older.empty()) {
            ASSERT_TRUE(WriteBytes(folder / kOlderHistoryFileName, c.older));
        }
        EXPECT_EQ(c.tail, ReadHistoryTail(folder.path(), 3));
    }
}

// The writer turns the file over while the tail is being read: the turnover goes ahead though the
// reader holds the file, and the tail gives each line once, in order.
TEST(HistoryFile, ATurnoverDuringATailReadRepeatsNoLine) {
    ScratchFolder folder;
    constexpr std::uint64_t kLimit = 300;  // 4 lines of 64 bytes
    HistoryFile history(folder.path(), kLimit);
    const std::string row(40, 'r');
    int next = 0;
    const auto append = [&] {
        history.Append(At(12, 0, static_cast<WORD>(next)), row + std::to_string(next % 10));
        ++next;
    };
    for (int line = 0; line < 6; ++line) append();  // older: 0-3, current: 4-5
    const std::vector<std::string> tail = ReadHistoryTail(folder.path(), 100, [&] {
        append();
        append();
        append();  // line 8 turns the file over: older 4-7, current 8
    });
    const std::string older = ReadAll(folder / kOlderHistoryFileName);
    EXPECT_EQ(0u, older.find("2026-03-07 12:00:04  ")) << "the turnover was not held up by the reader";
    std::vector<std::string> stamps;
    for (const std::string& line : tail) stamps.push_back(line.substr(11, 8));
    EXPECT_EQ(std::set<std::string>(stamps.begin(), stamps.end()).size(), stamps.size()) << "a line given twice";
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    ASSERT_FALSE(stamps.empty());
    EXPECT_EQ("12:00:04", stamps.front()) << "no line of the files as they were when the read began is missed";
    EXPECT_EQ(0u, ReadHistoryTail(folder.path(), 100).front().find("2026-03-07 12:00:04  "));
}

TEST(HistoryFile, AProgramKilledWhileWritingLeavesOnlyWholeLines) {
    ScratchFolder folder;
    std::string command = std::string("\"") + HISTORY_WRITER + "\" \"" + folder.path() + "\"";
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &process));
    const unique_handle processHandle(process.hProcess);
    const unique_handle threadHandle(process.hThread);
    // Killed once it has written a good number of lines, in the middle of whatever it does then. A
    // loaded machine may take seconds to start it.
    for (int wait = 0; wait < 1200 && ReadAll(folder / kHistoryFileName).size() < 200000; ++wait) ::Sleep(50);
    ASSERT_TRUE(::TerminateProcess(processHandle.get(), 9));
    ::WaitForSingleObject(processHandle.get(), 10000);

    // It writes a mebibyte within a second or so, and may have just turned the file over: the
    // older file and the current one together hold its last lines.
    const std::string text = ReadAll(folder / kOlderHistoryFileName) + ReadAll(folder / kHistoryFileName);
    ASSERT_GT(text.size(), 100000u);
    const std::regex line("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  line (\\d+) x{100}");
    std::size_t start = 0;
    bool first = true;
    unsigned long expected = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(std::string::npos, end) << "a line cut off at " << start;
        std::smatch match;
        const std::string row = text.substr(start, end - start);
        ASSERT_TRUE(std::regex_match(row, match, line)) << row;
        const unsigned long number = std::stoul(match[1].str());
        if (first) expected = number;  // the older file begins wherever the last turn-over left it
        first = false;
        ASSERT_EQ(expected, number) << "no line lost before the last";
        ++expected;
        start = end + 2;
    }
}
