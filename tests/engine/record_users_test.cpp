// Whose records of ended programs a restore takes: the desktop user's own, those without a user,
// and those of the accounts services run as; never another person's.
#include <gtest/gtest.h>

#include "engine/record_users.h"

namespace {

TEST(RecordUsers, WhichUsersRecordsARestoreTakes) {
    constexpr const char* kAnna = "S-1-5-21-1004336348-1177238915-682003330-1001";
    constexpr const char* kBen = "S-1-5-21-1004336348-1177238915-682003330-1002";
    struct Case {
        const char* record;
        const char* restoring;
        bool takes;
    };
    const Case cases[] = {
        {kAnna, kAnna, true},
        {"s-1-5-21-1004336348-1177238915-682003330-1001", kAnna, true},  // a SID in other letter case
        {kBen, kAnna, false},
        {kAnna, kBen, false},
        {"", kAnna, true},  // an older version's record, or the owner could not be read
        {"", "", true},
        {kBen, "", false},          // nobody known at the desktop: not taken on a guess
        {"S-1-5-18", kAnna, true},  // LocalSystem: nobody signs in as it
        {"S-1-5-19", kAnna, true},
        {"S-1-5-20", kBen, true},
        {"S-1-5-18", "", true},
        {"S-1-5-21-1004336348-1177238915-682003330-100", kAnna, false},  // a prefix is another user
        {"S-1-5-180", kAnna, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.takes, RestoreTakesEndedProgram(c.record, c.restoring)) << c.record << " / " << c.restoring;
    }
}

}  // namespace
