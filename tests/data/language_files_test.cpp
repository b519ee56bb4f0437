// Every shipped language file, read through the program's language table: it holds exactly the
// keys the program uses, each text has the arguments the program passes, and nothing in it can
// show up garbled.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <set>

#include "app/format_text.h"
#include "app/language_table.h"
#include "tests/data/shipped_data.h"

namespace {

// Every key the program looks up.
constexpr auto kKeys = std::to_array<const char*>(
    {"LNG1",   "LNG2",   "LNG3",   "LNG4",   "LNG5",   "LNG8",   "LNG9",   "LNG11",  "LNG12",  "LNG14",  "LNG15",
     "LNG16",  "LNG17",  "LNG18",  "LNG19",  "LNG20",  "LNG24",  "LNG25",  "LNG26",  "LNG27",  "LNG28",  "LNG29",
     "LNG30",  "LNG31",  "LNG32",  "LNG33",  "LNG34",  "LNG36",  "LNG37",  "LNG38",  "LNG39",  "LNG40",  "LNG41",
     "LNG42",  "LNG43",  "LNG44",  "LNG45",  "LNG50",  "LNG51",  "LNG52",  "LNG53",  "LNG54",  "LNG55",  "LNG56",
     "LNG58",  "LNG59",  "LNG62",  "LNG63",  "LNG64",  "LNG65",  "LNG66",  "LNG67",  "LNG68",  "LNG69",  "LNG70",
     "LNG76",  "LNG80",  "LNG81",  "LNG85",  "LNG86",  "LNG90",  "LNG91",  "LNG95",  "LNG140", "LNG141", "LNG142",
     "LNG143", "LNG144", "LNG145", "LNG146", "LNG147", "LNG148", "LNG149", "LNG150", "LNG151", "LNG152", "LNG200",
     "LNG201", "LNG202", "LNG203", "LNG230", "LNG231", "LNG232", "LNG233", "LNG234", "LNG235", "LNG236", "LNG237",
     "LNG238", "LNG239", "LNG240", "LNG241", "LNG242", "LNG250", "LNG251", "LNG252", "LNG253", "LNG254", "LNG280",
     "LNG281", "LNG300", "LNG301"});

constexpr const char* kLanguageFiles[] = {"English.txt",           "German.txt", "French.txt", "Spanish.txt",
                                          "Portuguese-Brazil.txt", "Polish.txt", "Russian.txt"};

std::string LanguageFolder() {
    return DataPath("language");
}

// The number of %s in a format, or -1 when it holds any other conversion: FormatText fills only
// %s and %%, so anything else would reach the user as written.
int CountStringArguments(const std::string& format) {
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 == format.size()) return -1;
        const char next = format[++i];
        if (next == 's') {
            ++count;
        } else if (next != '%') {
            return -1;
        }
    }
    return count;
}

bool IsValidUtf8(const std::string& text) {
    return text.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                                 static_cast<int>(text.size()), nullptr, 0) > 0;
}

// The keys of section "String" as the profile functions see them.
std::set<std::string> KeysInFile(const std::string& path) {
    std::string buffer(65536, '\0');
    const DWORD length =
        ::GetPrivateProfileSectionA("String", buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    std::set<std::string> keys;
    for (std::size_t start = 0; start < length;) {
        const std::string line(buffer.c_str() + start);
        keys.insert(line.substr(0, line.find('=')));
        start += line.size() + 1;
    }
    return keys;
}

CLanguageTable TableOf(const std::string& fileName) {
    CLanguageTable table;
    table.SetFiles(JoinPath(LanguageFolder(), fileName), "");  // no fallback: a gap shows as the key
    return table;
}

TEST(LanguageFiles, TheSevenLanguagesShip) {
    const std::vector<std::string> shipped = FilesIn(LanguageFolder(), "*.txt");
    for (const char* name : kLanguageFiles) {
        EXPECT_NE(shipped.end(), std::find(shipped.begin(), shipped.end(), name)) << name;
    }
}

TEST(LanguageFiles, EnglishFormatsTakeTheArgumentsTheProgramPasses) {
    const CLanguageTable english = TableOf("English.txt");
    const std::pair<const char*, int> formats[] = {
        {"LNG8", 2},   {"LNG11", 2},  {"LNG16", 1},  {"LNG18", 1},  {"LNG27", 2},  {"LNG29", 3},  {"LNG37", 1},
        {"LNG39", 1},  {"LNG40", 1},  {"LNG41", 1},  {"LNG42", 1},  {"LNG43", 1},  {"LNG45", 2},  {"LNG51", 1},
        {"LNG52", 1},  {"LNG53", 2},  {"LNG54", 1},  {"LNG55", 1},  {"LNG56", 1},  {"LNG65", 3},  {"LNG66", 3},
        {"LNG67", 3},  {"LNG68", 5},  {"LNG69", 5},  {"LNG76", 1},  {"LNG80", 1},  {"LNG81", 2},  {"LNG90", 1},
        {"LNG95", 1},  {"LNG140", 2}, {"LNG141", 7}, {"LNG147", 1}, {"LNG148", 1}, {"LNG149", 1}, {"LNG150", 1},
        {"LNG151", 1}, {"LNG152", 2}, {"LNG200", 1}, {"LNG201", 1}, {"LNG202", 3}, {"LNG203", 4}, {"LNG230", 2},
        {"LNG232", 1}, {"LNG233", 1}, {"LNG234", 1}, {"LNG235", 1}, {"LNG236", 1}, {"LNG238", 1}, {"LNG239", 1},
        {"LNG241", 1}, {"LNG242", 1}, {"LNG252", 1}, {"LNG253", 1}, {"LNG254", 2}, {"LNG280", 2}, {"LNG281", 3},
        {"LNG300", 2}, {"LNG301", 1}};
    for (const char* key : kKeys) {
        const auto format = std::find_if(std::begin(formats), std::end(formats),
                                         [key](const auto& f) { return std::string(f.first) == key; });
        const int expected = format == std::end(formats) ? 0 : format->second;
        EXPECT_EQ(expected, CountStringArguments(english.Lookup(key, false))) << key;
    }
}

TEST(LanguageFiles, EveryFileHasEveryKeyWithEnglishsArguments) {
    const CLanguageTable english = TableOf("English.txt");
    const std::set<std::string> expectedKeys(kKeys.begin(), kKeys.end());
    const std::vector<std::string> files = FilesIn(LanguageFolder(), "*.txt");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string path = JoinPath(LanguageFolder(), file);
        const std::string bytes = ReadBytes(path);
        // The program's code page is UTF-8; a byte-order mark or another encoding would show as
        // stray characters.
        EXPECT_FALSE(StartsWithByteOrderMark(bytes));
        EXPECT_TRUE(IsValidUtf8(bytes));
        // Only \n, \r and \t are escapes; any other backslash would be shown as written.
        for (std::size_t at = bytes.find('\\'); at != std::string::npos; at = bytes.find('\\', at + 2)) {
            EXPECT_NE(std::string::npos, std::string("nrt").find(bytes[at + 1])) << "at byte " << at;
        }
        // No unused or misspelt key (such as LNG21), none missing.
        EXPECT_EQ(expectedKeys, KeysInFile(path));

        const CLanguageTable table = TableOf(file);
        for (const char* key : kKeys) {
            const std::string text = table.Lookup(key, false);
            EXPECT_NE(key, text) << key << " is missing or empty";
            EXPECT_EQ(CountStringArguments(english.Lookup(key, false)), CountStringArguments(text))
                << key << ": " << text;
        }
    }
}

// Characters, not bytes: a Cyrillic letter takes two bytes but no more room than a Latin one.
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0));
}

TEST(LanguageFiles, EveryLogLineWithTypicalArgumentsIsNoLongerThanTheLinesThatFillARow) {
    // The second greeting line and the end-of-boost line were worded to fill one row of the log in
    // every language; the other lines, filled as a boost on a typical PC fills them, must not be
    // longer than the longer of the two.
    constexpr const char* kGame = "eldenring.exe";
    constexpr const char* kService = "wuauserv";
    const struct {
        const char* key;
        const char* first;  // the arguments, "" where the text takes fewer
        const char* second;
    } lines[] = {{"LNG3", "", ""},        {"LNG4", "", ""},
                 {"LNG5", "", ""},        {"LNG8", kService, ""},
                 {"LNG11", kService, ""}, {"LNG12", "", ""},
                 {"LNG14", "", ""},       {"LNG15", "", ""},
                 {"LNG16", kGame, ""},    {"LNG17", "", ""},
                 {"LNG18", kGame, ""},    {"LNG25", "", ""},
                 {"LNG26", "", ""},       {"LNG27", "819.20MB", "8.00GB"},
                 {"LNG37", kGame, ""},    {"LNG38", "", ""},
                 {"LNG39", kGame, ""},    {"LNG51", kGame, ""},
                 {"LNG52", kGame, ""},    {"LNG53", "12.34GB", "12.34GB"},
                 {"LNG300", kGame, "15"}, {"LNG301", kGame, ""}};
    for (const std::string& file : FilesIn(LanguageFolder(), "*.txt")) {
        const CLanguageTable table = TableOf(file);
        const std::size_t row = std::max(CharacterCount(table.Lookup("LNG24")), CharacterCount(table.Lookup("LNG36")));
        for (const auto& line : lines) {
            // The service lines take the text of LNG9 as their second argument.
            const std::string second = std::string(line.key) == "LNG8" || std::string(line.key) == "LNG11"
                                           ? table.Lookup("LNG9")
                                           : line.second;
            const std::string text = FormatText(table.Lookup(line.key), {line.first, second});
            EXPECT_LE(CharacterCount(text), row) << file << " " << line.key << ": " << text;
        }
    }
}

TEST(LanguageFiles, TheFirstStartBalloonTextFitsTheTrayRecord) {
    // The tray record holds the balloon text in a fixed buffer; a longer text would be cut,
    // possibly in the middle of a character.
    constexpr std::size_t kBalloonTextBytes = sizeof(NOTIFYICONDATAA::szInfo) - 1;
    for (const std::string& file : FilesIn(LanguageFolder(), "*.txt")) {
        EXPECT_LE(TableOf(file).Lookup("LNG20", true).size(), kBalloonTextBytes) << file;
    }
}

TEST(SettingsFile, NamesEnglishAndATenthOfTheMemory) {
    const std::string settings = DataPath("Settings.ini");
    const std::string languageFile = ReadSettingText(kSettingsSection, "LanguageFile", "", settings);
    EXPECT_EQ("English.txt", languageFile);
    EXPECT_TRUE(FileExists(JoinPath(LanguageFolder(), languageFile)));
    EXPECT_EQ("0.1", ReadSettingText(kSettingsSection, "FreeMemoryPercent", "", settings));
}

}  // namespace
