#include <gtest/gtest.h>

#include "app/language_table.h"
#include "tests/app/scratch_folder.h"

namespace {

// "Primär" in UTF-8, the program's ANSI code page.
constexpr const char* kPrimaryText = "Prim\xC3\xA4r";

class LanguageFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBytes(primary, std::string("[String]\r\n"
                                                    "LNG1=") +
                                            kPrimaryText +
                                            "\r\n"
                                            "LNG2=\r\n"
                                            "LNG5=a\\nb\r\n"
                                            "LNG6=a\\\\nb\r\n"
                                            "LNG7=\\r\\n\\t|\\x\\\r\n"
                                            "LNG8=C:\\temp\\new\r\n"));
        ASSERT_TRUE(WriteBytes(fallback,
                               "[String]\r\n"
                               "LNG1=English one\r\n"
                               "LNG2=English two\r\n"
                               "LNG3=Only English\\n\r\n"));
    }

    ScratchFolder folder;
    std::string primary = folder / "Deutsch.txt";
    std::string fallback = folder / "English.txt";
};

struct LookupCase {
    const char* key;
    bool expand;
    const char* text;
};

TEST_F(LanguageFiles, LookupPrefersPrimaryThenFallbackThenKey) {
    CLanguageTable table;
    table.SetFiles(primary, fallback);
    const LookupCase cases[] = {
        {"LNG1", true, kPrimaryText},      // in both files: the primary wins
        {"LNG2", true, "English two"},     // empty in the primary: the fallback stands in
        {"LNG3", true, "Only English\n"},  // only in the fallback, expanded too
        {"LNG99", true, "LNG99"},          // in neither: the key itself
        {"LNG\\n", true, "LNG\\n"},        // a key returned as the text is not expanded
        {"lng1", true, kPrimaryText},      // keys are matched without regard to case
        {"LNG5", true, "a\nb"},           {"LNG5", false, "a\\nb"},
        {"LNG6", true, "a\\\nb"},  // no escape for a backslash: two backslashes and n give one and a break
        {"LNG7", true, "\r\n\t|\\x\\"},   {"LNG8", true, "C:\temp\new"},  // a path in a text is taken as escapes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, table.Lookup(c.key, c.expand)) << c.key << (c.expand ? " expanded" : " raw");
    }
}

struct FilesCase {
    const char* name;
    bool primaryExists;
    bool fallbackGiven;
    bool fallbackExists;
    const char* key;
    const char* text;
};

TEST_F(LanguageFiles, MissingFilesFallThroughToWhatRemains) {
    const FilesCase cases[] = {
        {"no primary file", false, true, true, "LNG1", "English one"},
        {"no fallback file", true, true, false, "LNG2", "LNG2"},
        {"no fallback path", true, false, false, "LNG2", "LNG2"},
        {"no files at all", false, true, false, "LNG1", "LNG1"},
    };
    for (const auto& c : cases) {
        CLanguageTable table;
        table.SetFiles(c.primaryExists ? primary : folder / "missing.txt", !c.fallbackGiven   ? ""
                                                                           : c.fallbackExists ? fallback
                                                                                              : folder / "gone.txt");
        EXPECT_EQ(c.text, table.Lookup(c.key)) << c.name;
    }
}

// A translation saved by Notepad as "UTF-8 with BOM", its section on the first line: the mark is
// no part of the section's name, so the texts are found (the profile functions read it so under
// Wine; the shipped files start with a comment line, where a mark would do no harm anywhere).
TEST_F(LanguageFiles, AByteOrderMarkBeforeTheSectionHidesNoText) {
    ASSERT_TRUE(WriteBytes(primary, std::string("\xEF\xBB\xBF[String]\r\nLNG1=") + kPrimaryText + "\r\n"));
    CLanguageTable table;
    table.SetFiles(primary, fallback);
    EXPECT_EQ(kPrimaryText, table.Lookup("LNG1"));
}

TEST_F(LanguageFiles, AnEditedFileTakesEffectAtTheNextLookup) {
    CLanguageTable table;
    table.SetFiles(primary, fallback);
    EXPECT_EQ(kPrimaryText, table.Lookup("LNG1"));
    ASSERT_TRUE(WriteBytes(primary, "[String]\r\nLNG1=Edited\r\n"));
    EXPECT_EQ("Edited", table.Lookup("LNG1"));
}

std::string Caption(HWND window) {
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

TEST_F(LanguageFiles, TranslateWindowReplacesCaptionsOfTheWindowAndAllDescendants) {
    CLanguageTable table;
    table.SetFiles(primary, fallback);
    const HWND top =
        ::CreateWindowExA(0, "STATIC", "LNG1", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, top);
    const auto child = [](HWND parent, const char* caption) {
        return ::CreateWindowExA(0, "STATIC", caption, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    };
    const HWND fromFallback = child(top, "LNG2");
    const HWND notAKey = child(top, "X");
    const HWND empty = child(top, "");
    const HWND grandchild = child(fromFallback, "LNG3");

    table.TranslateWindow(top);

    EXPECT_EQ(kPrimaryText, Caption(top));
    EXPECT_EQ("English two", Caption(fromFallback));
    EXPECT_EQ("X", Caption(notAKey));
    EXPECT_EQ("", Caption(empty));
    EXPECT_EQ("Only English\n", Caption(grandchild));
    ::DestroyWindow(top);
}

}  // namespace
