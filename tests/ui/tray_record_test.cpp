/*
 * Tests CopyToField, which copies a string into a fixed char field with its terminator and cuts
 * text that is too long only at a UTF-8 character boundary. The first test passes sizes
 * explicitly; the second takes them from the NOTIFYICONDATAA arrays.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>

#include "ui/tray/tray_record.h"

TEST(CopyToField, CutsTooLongTextsWithoutSplittingACharacter) {
    struct Case {
        std::string text;
        std::size_t fieldSize;
        std::string expected;
    } cases[] = {
        {"Tarvelo v1.09", 128, "Tarvelo v1.09"},
        {"abcdef", 6, "abcde"},  // one byte for the terminator
        {"abcde", 6, "abcde"},   // fits exactly
        {"", 4, ""},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9"},  // "ééé": the third é would be split
        {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},                // "a€" fits
        {"ab\xE2\x82\xAC", 5, "ab"},                          // "ab€" does not
    };
    for (const Case& c : cases) {
        char field[128];
        // Filling with 'x' first means any byte CopyToField did not write, including a missing
        // terminator, shows up in the comparison.
        std::memset(field, 'x', sizeof(field));
        CopyToField(field, c.fieldSize, c.text);
        EXPECT_EQ(c.expected, std::string(field)) << c.text;
    }
}

TEST(CopyToField, FillsTheTrayRecordsFieldsToTheirSizes) {
    NOTIFYICONDATAA record = {};
    // The two-argument form takes the size from the array: szTip holds 128 chars, szInfo 256 and
    // szInfoTitle 64, each keeping one for the terminator, hence 127, 255 and 63.
    CopyToField(record.szTip, std::string(500, 't'));
    CopyToField(record.szInfo, std::string(500, 'i'));
    CopyToField(record.szInfoTitle, std::string(500, 'h'));
    EXPECT_EQ(127u, std::strlen(record.szTip));
    EXPECT_EQ(255u, std::strlen(record.szInfo));
    EXPECT_EQ(63u, std::strlen(record.szInfoTitle));
}
