// Counting what the state files still hold, on real files under Wine: missing, empty, blank lines,
// and files that are there but cannot be read, which must keep Restore offered.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "app/handles.h"
#include "lists/record_details.h"
#include "lists/state_files.h"
#include "runs/state_record_count.h"
#include "tests/app/scratch_folder.h"

TEST(CountStateRecords, CountsTheLinesEachStateFileHoldsAndOneForAFileThatCannotBeRead) {
    struct Case {
        const char* name;
        std::optional<std::string> services;  // nullopt: no file
        std::optional<std::string> programs;
        bool prioritiesIsFolder;
        bool programsHeldOpen;  // without sharing, as a scanner may hold it
        StateRecordCounts expected;
    } cases[] = {
        {"no state files", std::nullopt, std::nullopt, false, false, {0, 0, 0}},
        {"empty files hold no record", "", "", false, false, {0, 0, 0}},
        {"blank lines are no records", "Spooler\r\n\r\n  \r\nBITS\r\n", "C:\\a.exe", false, false, {2, 1, 0}},
        {"a folder in a state file's place", std::nullopt, std::nullopt, true, false, {0, 0, 1}},
        // As a power cut leaves a file: zeros where a tail was never written, then the next lines.
        {"zeros before, between and after records",
         std::string(3000, '\0') + "Spooler\r\n" + std::string(9, '\0') + "BITS",
         "C:\\a.exe\r\n" + std::string(2, '\0'),
         false,
         false,
         {2, 1, 0}},
        {"a file held open without sharing", "Spooler\r\n", "C:\\a.exe\r\nC:\\b.exe\r\n", false, true, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.services) {
            ASSERT_TRUE(WriteBytes(folder / kServicesStoppedFile, *c.services));
        }
        if (c.programs) {
            ASSERT_TRUE(WriteBytes(folder / kProcessStoppedFile, *c.programs));
        }
        if (c.prioritiesIsFolder) {
            ASSERT_TRUE(::CreateDirectoryA((folder / kRaisedPriorityFile).c_str(), nullptr));
        }
        unique_hfile held;
        if (c.programsHeldOpen) {
            held.reset(::CreateFileA((folder / kProcessStoppedFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
        }
        EXPECT_EQ(c.expected, CountStateRecords(folder.path()));
    }
}

// A power plan to set back is a record like the others: alone, it is enough to offer Restore.
TEST(CountStateRecords, CountsAPowerPlanToSetBack) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder / kPowerPlanFile,
                           "381b4222-f694-41f0-9685-ff5bb260df2e|*|*|*|8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c\r\n"));
    StateRecordCounts expected;
    expected.powerPlan = 1;
    const StateRecordCounts counts = CountStateRecords(folder.path());
    EXPECT_EQ(expected, counts);
    EXPECT_TRUE(counts.Any());
}

// Programs ended for another user of this PC are counted apart: they offer this user no Restore.
TEST(CountStateRecords, CountsProgramsOfOtherUsersApart) {
    constexpr const char* kAnna = "S-1-5-21-7-7-7-1001";
    constexpr const char* kBen = "S-1-5-21-7-7-7-1002";
    const auto detail = [](const char* user, const char* record) {
        RecordDetails details;
        details.owner.kind = OwnerKind::Manual;
        details.userSid = user;
        details.record = record;
        return DetailsLine(details) + "\r\n";
    };
    ScratchFolder folder;
    ASSERT_TRUE(WriteBytes(folder / kProcessStoppedFile, "C:\\a.exe\r\nC:\\b.exe\r\nC:\\old.exe\r\nC:\\c.exe\r\n"));
    ASSERT_TRUE(WriteBytes(folder / DetailsFileName(kProcessStoppedFile),
                           detail(kAnna, "C:\\a.exe") + detail(kBen, "C:\\b.exe") + detail(kBen, "C:\\c.exe")));
    StateRecordCounts forAnna;
    forAnna.programs = 2;  // a.exe, and old.exe without details
    forAnna.othersPrograms = 2;
    EXPECT_EQ(forAnna, CountStateRecords(folder.path(), kAnna));
    EXPECT_FALSE((StateRecordCounts{0, 0, 0, 2}.Any()));
    StateRecordCounts forBen;
    forBen.programs = 3;
    forBen.othersPrograms = 1;
    EXPECT_EQ(forBen, CountStateRecords(folder.path(), kBen));
}
