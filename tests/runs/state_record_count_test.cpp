// Counting what the state files still hold, on real files under Wine: missing, empty, blank lines,
// and files that are there but cannot be read, which must keep Restore offered.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "app/handles.h"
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
