// The details kept beside the state files: their line format, and how they are paired with the
// lines they describe when the two files have drifted apart.
#include <gtest/gtest.h>

#include "lists/record_details.h"

namespace {

// "_details" goes before the ".lst" extension. A name without that extension, such as "plain",
// simply gets the suffix appended.
TEST(RecordDetails, FileNameSitsBesideTheStateFile) {
    EXPECT_EQ("services_stopped_details.lst", DetailsFileName("services_stopped.lst"));
    EXPECT_EQ("process_changedtohighpriority_details.lst", DetailsFileName("process_changedtohighpriority.lst"));
    EXPECT_EQ("plain_details", DetailsFileName("plain"));
}

TEST(RecordDetails, LinesReadBackAsWritten) {
    const RecordDetails cases[] = {
        {{OwnerKind::Manual, ""}, "S-1-5-21-1-2-3-1001", 0, 0, "Spooler"},
        {{OwnerKind::Profile, "Shooter games"}, "S-1-5-21-1-2-3-1001", 0, 0, "C:\\Apps\\chat.exe"},
        {{OwnerKind::Profile, ""}, "", 4242, 133456789012345678ull, "C:\\Games\\game.exe|*|*|*|32"},
        {{OwnerKind::Earlier, ""}, "", 0, 0, ""},
    };
    // Each case is written by DetailsLine and parsed back, and the result must equal the original.
    // This covers an empty user, a zero process id and time, and an Earlier owner.
    for (const RecordDetails& details : cases) {
        const std::string line = DetailsLine(details);
        RecordDetails read;
        ASSERT_TRUE(ParseDetailsLine(line, read)) << line;
        EXPECT_EQ(details, read) << line;
    }
    // The fields are owner, user, process id, time and record, each pair joined by "|*|*|*|". A
    // zero id or time is written as an empty field. A profile owner is written as "profile:"
    // followed by the profile name.
    EXPECT_EQ("manual|*|*|*|S-1|*|*|*||*|*|*||*|*|*|Spooler",
              DetailsLine({{OwnerKind::Manual, ""}, "S-1", 0, 0, "Spooler"}));
    // The record is the rest of the line, so a priority record that holds the separator itself
    // ("C:\g.exe|*|*|*|32") comes through whole.
    EXPECT_EQ("profile:Shooter|*|*|*||*|*|*|7|*|*|*|9|*|*|*|C:\\g.exe|*|*|*|32",
              DetailsLine({{OwnerKind::Profile, "Shooter"}, "", 7, 9, "C:\\g.exe|*|*|*|32"}));
}

TEST(RecordDetails, MalformedLinesAreRefused) {
    const char* cases[] = {
        "",
        "manual|*|*|*|S-1|*|*|*|1|*|*|*|Spooler",                    // four fields
        "manual|*|*|*|S-1|*|*|*|x1|*|*|*|2|*|*|*|Spooler",           // no number
        "manual|*|*|*|S-1|*|*|*|1|*|*|*|-2|*|*|*|Spooler",           // negative
        "manual|*|*|*|S-1|*|*|*|99999999999|*|*|*|2|*|*|*|Spooler",  // beyond a process id
    };
    // Each refused line leaves read in an unspecified state, so only the return value is checked.
    for (const char* line : cases) {
        RecordDetails read;
        EXPECT_FALSE(ParseDetailsLine(line, read)) << line;
    }
    // An owner it does not know reads as written by an older version.
    RecordDetails read;
    // An unknown owner is still accepted, and reads as Earlier instead of failing the line.
    ASSERT_TRUE(ParseDetailsLine("someone|*|*|*|S-1|*|*|*||*|*|*||*|*|*|Spooler", read));
    EXPECT_EQ(OwnerKind::Earlier, read.owner.kind);
}

// Builds a well-formed line with a Manual owner and zero process id and time. Only the user and
// the record vary.
std::string Detail(const char* user, const char* record) {
    return DetailsLine({{OwnerKind::Manual, ""}, user, 0, 0, record});
}

TEST(RecordDetails, PairingFollowsFileOrderAndPassesOverDetailsWhoseLinesAreGone) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> details;
        std::vector<const char*> users;  // the paired detail's user per record; nullptr: none
    };
    // Pairing walks both files in order. In the stale case, record "c" takes "U1". The detail
    // "OLD" for "a" lies before that match, so "a" takes the next detail for "a", which is "U2".
    const Case cases[] = {
        {"one each", {"a", "b"}, {Detail("U1", "a"), Detail("U2", "b")}, {"U1", "U2"}},
        {"no details file (an older version's records)", {"a", "b"}, {}, {nullptr, nullptr}},
        {"the last lines restored, their details left", {"a"}, {Detail("U1", "a"), Detail("U2", "b")}, {"U1"}},
        {"stale details of an older restore before new ones",
         {"c", "a"},
         {Detail("OLD", "a"), Detail("U1", "c"), Detail("U2", "a")},
         {"U1", "U2"}},
        {"one path twice, two users", {"a", "a"}, {Detail("U1", "a"), Detail("U2", "a")}, {"U1", "U2"}},
        {"a line whose detail was never written",
         {"a", "b", "c"},
         {Detail("U1", "a"), Detail("U3", "c")},
         {"U1", nullptr, "U3"}},
        {"a malformed detail is passed over", {"a"}, {"broken", Detail("U1", "a")}, {"U1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is one optional per record, empty where no detail pairs with it.
        const auto paired = PairDetails(c.records, c.details);
        ASSERT_EQ(c.records.size(), paired.size());
        for (std::size_t i = 0; i < paired.size(); ++i) {
            // A nullptr user means this record is expected to have no paired detail.
            if (!c.users[i]) {
                EXPECT_FALSE(paired[i]) << i;
            } else {
                ASSERT_TRUE(paired[i]) << i;
                EXPECT_EQ(c.users[i], paired[i]->userSid) << i;
                EXPECT_EQ(c.records[i], paired[i]->record) << i;
            }
        }
    }
}

}  // namespace
