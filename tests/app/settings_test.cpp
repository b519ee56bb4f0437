#include <gtest/gtest.h>

#include "app/paths.h"
#include "app/settings.h"
#include "tests/app/scratch_folder.h"

namespace {

struct MacroCase {
    const char* value;
    const char* expanded;
};

TEST(ExpandPathMacros, ExpandsOnlyTheFirstMacroKindInFixedOrder) {
    const MacroFolders folders{"M:\\mod", "W:\\win", "S:\\sys", "T:\\tmp"};
    const MacroCase cases[] = {
        {"%module_path%\\language", "M:\\mod\\language"},
        {"%window_path%\\a;%window_path%\\b", "W:\\win\\a;W:\\win\\b"},
        {"%system_path%\\drivers", "S:\\sys\\drivers"},
        {"%temp_path%", "T:\\tmp"},
        // The order is module, window, system, temp, whatever the order in the value.
        {"%temp_path%\\a;%module_path%\\b", "%temp_path%\\a;M:\\mod\\b"},
        {"%temp_path%|%system_path%|%window_path%", "%temp_path%|%system_path%|W:\\win"},
        {"%system_path%|%temp_path%", "S:\\sys|%temp_path%"},
        // Case-sensitive and exact.
        {"%MODULE_PATH%\\x", "%MODULE_PATH%\\x"},
        {"%Temp_Path%", "%Temp_Path%"},
        {"%module_path", "%module_path"},
        {"0.5", "0.5"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expanded, ExpandPathMacros(c.value, folders)) << c.value;
}

TEST(ExpandPathMacros, DoesNotExpandAMacroInsideTheFolderItInserted) {
    const MacroFolders folders{"M:\\%module_path%", "W:", "S:", "T:"};
    EXPECT_EQ("M:\\%module_path%;M:\\%module_path%", ExpandPathMacros("%module_path%;%module_path%", folders));
}

class SettingsFile : public testing::Test {
protected:
    ScratchFolder folder;
    std::string ini = folder / "Settings.ini";
};

TEST_F(SettingsFile, ReadSettingTextExpandsMacrosWithTheRealFolders) {
    ASSERT_TRUE(WriteBytes(ini,
                           "[Settings]\r\n"
                           "LanguageFile=%module_path%\\language\\Deutsch.txt\r\n"
                           "FreeMemoryPercent=\r\n"
                           "Scratch=%temp_path%\\x.txt\r\n"
                           "Shouted=%TEMP_PATH%\\x.txt\r\n"));
    EXPECT_EQ(HostPathToWindows(TEST_BINARY_DIR) + "\\language\\Deutsch.txt",
              ReadSettingText(kSettingsSection, "LanguageFile", "", ini));
    EXPECT_EQ(GetTempFolder() + "\\x.txt", ReadSettingText(kSettingsSection, "Scratch", "", ini));
    EXPECT_EQ("%TEMP_PATH%\\x.txt", ReadSettingText(kSettingsSection, "Shouted", "", ini));
    // An empty value is a value: the default does not stand in for it.
    EXPECT_EQ("", ReadSettingText(kSettingsSection, "FreeMemoryPercent", "0.1", ini));
    // A missing key, section or file gives the default, which is expanded like a value.
    EXPECT_EQ("0.1", ReadSettingText(kSettingsSection, "Missing", "0.1", ini));
    EXPECT_EQ("0.1", ReadSettingText("Other", "FreeMemoryPercent", "0.1", ini));
    EXPECT_EQ(GetTempFolder(), ReadSettingText(kSettingsSection, "X", "%temp_path%", folder / "none.ini"));
}

// Saved by Notepad as "UTF-8 with BOM" with the section on the first line: the mark is no part of
// the section's name. (The profile functions read it so under Wine; the shipped Settings.ini starts
// with a comment line, so a mark would fall into that comment wherever it is not understood.)
TEST_F(SettingsFile, AByteOrderMarkBeforeTheFirstSectionIsNoPartOfIt) {
    ASSERT_TRUE(WriteBytes(ini, "\xEF\xBB\xBF[Settings]\r\nFreeMemoryPercent=50\r\n"));
    EXPECT_EQ("50", ReadSettingText(kSettingsSection, "FreeMemoryPercent", "0.1", ini));
}

TEST_F(SettingsFile, FirstRunIsWrittenAsTheTextZero) {
    const std::string tmpIni = folder / "Tmp.ini";
    EXPECT_EQ(1, ReadSettingInt(kSettingsSection, "FirstRun", 1, tmpIni));
    ASSERT_TRUE(WriteSettingInt(kSettingsSection, "FirstRun", 0, tmpIni));
    EXPECT_EQ("0", ReadSettingText(kSettingsSection, "FirstRun", "", tmpIni));
    EXPECT_NE(std::string::npos, ReadBytes(tmpIni).find("FirstRun=0\r\n")) << ReadBytes(tmpIni);
    EXPECT_EQ(0, ReadSettingInt(kSettingsSection, "FirstRun", 1, tmpIni));
}

TEST_F(SettingsFile, IntegersAreWrittenAsSignedDecimal) {
    const std::pair<long, const char*> cases[] = {{7, "7"}, {-42, "-42"}, {2147483647L, "2147483647"}};
    for (const auto& [value, text] : cases) {
        ASSERT_TRUE(WriteSettingInt(kSettingsSection, "Value", value, ini));
        EXPECT_EQ(text, ReadSettingText(kSettingsSection, "Value", "", ini));
        EXPECT_EQ(value, ReadSettingInt(kSettingsSection, "Value", 0, ini));
    }
}

TEST_F(SettingsFile, WritingIntoAMissingFolderFails) {
    EXPECT_FALSE(WriteSettingInt(kSettingsSection, "FirstRun", 0, folder / "missing\\Tmp.ini"));
}

}  // namespace
