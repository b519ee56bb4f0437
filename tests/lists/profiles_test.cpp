// Profiles on real folders and files: names, profile.ini, the effective lists of a boost through
// a profile, and which profile a game gets.
#include <gtest/gtest.h>

#include "app/file_services.h"
#include "lists/profiles.h"
#include "tests/app/scratch_folder.h"

namespace {

// The cases mark the edges of the rule: 24 characters pass and 25 fail. A device name is refused
// in any letter case and with anything after a dot, so "Aux.txt" and "prn.anything.else" fail.
// "COM0" fails as well. A longer word that only begins like a device ("console", "COM10", "nul_",
// "con-game") passes, and so does a bare "LPT".
TEST(ProfileName, AcceptsOnlyShortPlainNamesThatAreNoDevice) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"FPS", true},
        {"Elden Ring 1.10", true},
        {"a-b_c.d", true},
        {std::string(24, 'x'), true},
        {std::string(25, 'x'), false},
        {"", false},
        {".hidden", false},
        {"ends.", false},
        {" lead", false},
        {"trail ", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"a:b", false},
        {"tab\there", false},
        {"caf\xC3\xA9", false},  // UTF-8 "café": ASCII only
        {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0", false},
        {"CON", false},
        {"nul", false},
        {"Aux.txt", false},
        {"prn.anything.else", false},
        {"COM1", false},
        {"lpt9", false},
        {"com0", false},
        {"COM10", true},
        {"console", true},
        {"con-game", true},
        {"nul_", true},
        {"LPT", true},
    };
    // The name is quoted in the failure message so that a leading or trailing space can be seen.
    for (const auto& c : cases) EXPECT_EQ(c.valid, IsValidProfileName(c.name)) << '"' << c.name << '"';
}

// The cases below take a default ProfileSettings to inherit the default lists, raise the game, set
// no free-memory share and name no power plan. A case expecting Defaults() therefore shows a key
// that was refused and left as it was.
ProfileSettings Defaults() {
    return {};
}

// Each expected value gives Inherit, FreeMemoryPercent, RaiseGame and PowerPlan in that order, as
// the first case shows.
TEST(ProfileSettingsFile, ReadsEachKeyAndKeepsTheDefaultForWhatIsMissingOrBad) {
    ScratchFolder folder;
    const std::string path = folder / "profile.ini";
    // This is checked before anything is written, so the path does not exist yet.
    EXPECT_EQ(Defaults(), ReadProfileSettings(path)) << "a missing file";

    const struct {
        const char* content;
        ProfileSettings expected;
    } cases[] = {
        {"[Profile]\r\nInherit=0\r\nFreeMemoryPercent=35\r\nRaiseGame=0\r\nPowerPlan=HighPerformance\r\n",
         {false, 35u, false, "HighPerformance"}},
        {"[Profile]\r\nInherit=1\r\nRaiseGame=1\r\n", {true, std::nullopt, true, ""}},
        {"[Profile]\r\nPowerPlan=8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c\r\n",
         {true, std::nullopt, true, "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c"}},
        // Not 1 or 0: the default.
        {"[Profile]\r\nInherit=no\r\nRaiseGame=2\r\n", Defaults()},
        // No whole percent from 1 to 100: none, so Settings.ini's share holds.
        {"[Profile]\r\nFreeMemoryPercent=abc\r\n", Defaults()},
        {"[Profile]\r\nFreeMemoryPercent=-5\r\n", Defaults()},
        {"[Profile]\r\nFreeMemoryPercent=0\r\n", Defaults()},
        {"[Profile]\r\nFreeMemoryPercent=101\r\n", Defaults()},
        {"[Profile]\r\nFreeMemoryPercent=0.5\r\n", Defaults()},
        {"[Profile]\r\nFreeMemoryPercent=100\r\n", {true, 100u, true, ""}},
        // Keys in any case, spaces around the equals sign, and the first of a key written twice.
        {"[profile]\r\ninherit = 0\r\nRAISEGAME=0\r\nRaiseGame=1\r\n", {false, std::nullopt, false, ""}},
        // Another section is not read.
        {"[Settings]\r\nInherit=0\r\nFreeMemoryPercent=50\r\n", Defaults()},
    };
    // Every case overwrites the same profile.ini, so each read sees only that case's text and
    // never a key left over from an earlier case.
    for (const auto& c : cases) {
        // An ASSERT stops the test here if the write fails. Otherwise the read would judge the
        // previous case's file.
        ASSERT_TRUE(WriteBytes(path, c.content));
        EXPECT_EQ(c.expected, ReadProfileSettings(path)) << c.content;
    }
}

// A program folder with default lists and profile folders, each file written from text.
class ProfileFolders : public ::testing::Test {
protected:
    // An ASSERT inside a void helper returns only from the helper, so the test goes on. The
    // relative path in the message shows which file could not be written.
    void Write(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(WriteBytes(folder / relative, text)) << relative;
    }
    // The first CreateDirectoryA is left unchecked because it fails once "profiles" already
    // exists, which happens from the second profile on. The profile's own folder must be new, so
    // that call is asserted.
    void MakeProfile(const std::string& name) {
        ::CreateDirectoryA((folder / "profiles").c_str(), nullptr);
        ASSERT_TRUE(::CreateDirectoryA((folder / ("profiles\\" + name)).c_str(), nullptr)) << name;
    }
    // Keeps the order LoadProfiles returned, so the comparisons check the sort as well as the set
    // of names.
    std::vector<std::string> Names(const std::vector<Profile>& profiles) {
        std::vector<std::string> names;
        for (const Profile& profile : profiles) names.push_back(profile.name);
        return names;
    }
    ScratchFolder folder;
};

TEST_F(ProfileFolders, ListsValidFolderNamesSortedWithoutRegardToCase) {
    EXPECT_TRUE(LoadProfiles(folder.path()).empty()) << "no profiles folder";
    // "nul.x" is a device name with an extension and is left out, even though a folder of that
    // name exists. "-dash" is a valid name and sorts first.
    for (const char* name : {"racing", "FPS", "Anti Cheat", "nul.x", "-dash"}) MakeProfile(name);
    // A file in the profiles folder is not a profile, whatever its name.
    Write("profiles\\not a folder.lst", "x,*,*,*\r\n");
    Write("profiles\\FPS\\games.lst", "shooter.exe,*,*,*\r\n## note\r\n");
    Write("profiles\\FPS\\profile.ini", "[Profile]\r\nRaiseGame=0\r\n");

    const std::vector<Profile> profiles = LoadProfiles(folder.path());
    EXPECT_EQ((std::vector<std::string>{"-dash", "Anti Cheat", "FPS", "racing"}), Names(profiles));
    // Asserted before profiles[2] and profiles[3] are indexed, so a short list cannot be read out
    // of range.
    ASSERT_EQ(4u, profiles.size());
    EXPECT_EQ(folder / "profiles\\FPS", profiles[2].folder);
    EXPECT_EQ((EntryList{{"shooter.exe", "*", "*", "*"}}), profiles[2].games);
    EXPECT_FALSE(profiles[2].settings.raiseGame);
    // "racing" has no profile.ini and keeps the default. FPS's file set RaiseGame=0.
    EXPECT_TRUE(profiles[3].settings.raiseGame);

    // The lookup ignores case but returns the folder as it is spelled on disk.
    const auto found = FindProfile(folder.path(), "fps");
    ASSERT_TRUE(found);
    EXPECT_EQ("FPS", found->name) << "the folder's own spelling";
    EXPECT_EQ(profiles[2].games, found->games);
    EXPECT_FALSE(FindProfile(folder.path(), "missing"));
    EXPECT_FALSE(FindProfile(folder.path(), "nul.x")) << "a device name, though a folder of that name exists";
    // A name with a path part is refused rather than resolved to the FPS folder.
    EXPECT_FALSE(FindProfile(folder.path(), "..\\FPS"));
}

// The folders a boost passes over are named; a file and the folder's own "." and ".." are not.
TEST_F(ProfileFolders, NamesTheFoldersWhoseNamesBreakTheRule) {
    EXPECT_TRUE(IgnoredProfileFolders(folder.path()).empty()) << "no profiles folder";
    // "far too long for a profile name" breaks the length limit. The other two are refused for
    // their '!' and '#'.
    for (const char* name : {"Rally!", "FPS", "far too long for a profile name", "Rally#2"}) MakeProfile(name);
    // A file in the profiles folder is neither loaded nor reported as ignored.
    Write("profiles\\not a folder!.lst", "x,*,*,*\r\n");
    // The order ignores case: in plain byte order 'R' would come before 'f'.
    EXPECT_EQ((std::vector<std::string>{"far too long for a profile name", "Rally!", "Rally#2"}),
              IgnoredProfileFolders(folder.path()));
    EXPECT_EQ((std::vector<std::string>{"FPS"}), Names(LoadProfiles(folder.path())));
}

// Only a line without wildcards in the field that names the thing can be judged: a service name
// that is not installed, a full path that names no file. Every profile list is looked at.
TEST_F(ProfileFolders, NamesTheProfileLinesThatCanMatchNothingHere) {
    MakeProfile("Apex");
    Write("present.exe", "MZ");
    const std::string present = folder / "present.exe";
    const std::string missing = folder / "missing.exe";
    // The second field holds the full path. Only the line whose path names no file is reported.
    // The line for the existing file is not.
    Write("profiles\\Apex\\games.lst", "game.exe," + missing + ",*,*\r\ngame.exe," + present + ",*,*\r\n");
    Write("profiles\\Apex\\services.lst", "## a note\r\nInstalledSvc,*,*\r\nGoneSvc,*,*\r\nGone*,*,*\r\n");
    Write("profiles\\Apex\\services_exclusion.lst", "AlsoGone,*,*\r\n");
    // Neither line is judged: a.exe has "*" as its path, and b.exe's path contains a wildcard.
    Write("profiles\\Apex\\process.lst", "a.exe,*,*,*\r\nb.exe,C:\\Games\\*\\b.exe,*,*\r\n");
    Write("profiles\\Apex\\process_highPriority.lst", "voice.exe," + missing + ",*,*\r\n");
    Write("profiles\\Apex\\process_exclusion.lst", "keep.exe," + present + ",*,*\r\n");
    // The service check is stubbed so that only "InstalledSvc" counts as installed. The file check
    // looks at the real disk.
    const PresenceProbe probe{[](const std::string& name) { return name == "InstalledSvc"; },
                              [](const std::string& path) { return IsExistingFile(path); }};

    std::vector<std::string> found;
    // The result of FindProfile is dereferenced without a check, which relies on the Apex folder
    // made above.
    for (const UnmatchedLine& line : UnmatchedProfileLines(*FindProfile(folder.path(), "Apex"), probe)) {
        found.push_back(line.origin.fileName + ":" + std::to_string(line.origin.line) + " " + line.subject +
                        (line.why == UnmatchedLine::Why::FileMissing ? " missing" : " not installed"));
    }
    // The expected order is games.lst, services.lst, process_highPriority.lst, then
    // services_exclusion.lst. The test pins this order, not just the set.
    EXPECT_EQ((std::vector<std::string>{
                  "profiles\\Apex\\games.lst:1 " + missing + " missing",
                  "profiles\\Apex\\services.lst:3 GoneSvc not installed",
                  "profiles\\Apex\\process_highPriority.lst:1 " + missing + " missing",
                  "profiles\\Apex\\services_exclusion.lst:1 AlsoGone not installed",
              }),
              found);
}

// What one entry of a list says, with where it came from: "name@file:line".
std::vector<std::string> Described(const EntryList& list, const EntryOrigins& origins) {
    std::vector<std::string> described;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // at() fails the test with an exception if there are fewer origins than entries.
        // list[i][0] needs at least one field in every entry.
        described.push_back(list[i][0] + "@" + origins.at(i).fileName + ":" + std::to_string(origins.at(i).line));
    }
    return described;
}

TEST_F(ProfileFolders, TheEffectiveListsAreTheDefaultsPlusTheProfilesAdditionsMinusBothExclusions) {
    Write("services.lst", "Spooler,*,*\r\nAntiCheatSvc,*,*\r\n");
    Write("services_user.lst", "UserSvc,*,*\r\n");
    Write("services_exclusion.lst", "KeepSvc,*,*\r\n");
    Write("process.lst", "chat.exe,*,*,*\r\n");
    Write("process_user.lst", "browser.exe,*,*,*\r\n");
    Write("process_exclusion.lst", "keep.exe,*,*,*\r\n");
    Write("process_highPriority.lst", "game.exe,*,*,*\r\n");
    MakeProfile("Inherits");
    Write("profiles\\Inherits\\services.lst", "## added\r\nExtraSvc,*,*\r\n");
    Write("profiles\\Inherits\\services_exclusion.lst", "AntiCheatSvc,*,*\r\n");
    Write("profiles\\Inherits\\process.lst", "overlay.exe,*,*,*\r\n");
    Write("profiles\\Inherits\\process_exclusion.lst", "chat.exe,*,*,*\r\n");
    Write("profiles\\Inherits\\process_highPriority.lst", "voice.exe,*,*,*\r\n");
    // _user files belong beside the program only.
    Write("profiles\\Inherits\\services_user.lst", "IgnoredSvc,*,*\r\n");
    MakeProfile("Alone");
    Write("profiles\\Alone\\profile.ini", "[Profile]\r\nInherit=0\r\n");
    Write("profiles\\Alone\\services.lst", "OnlySvc,*,*\r\n");

    // Passing no profile must give exactly the default lists, origins included, as LoadBoostLists
    // does.
    BoostLists defaults;
    LoadBoostLists(defaults, folder.path());
    BoostLists none;
    LoadProfileBoostLists(none, folder.path(), nullptr);
    EXPECT_EQ(defaults.services, none.services);
    EXPECT_EQ(defaults.origins.services, none.origins.services);
    EXPECT_EQ(defaults.highPriority, none.highPriority);

    const std::string inherits = "profiles\\Inherits\\";
    const std::string alone = "profiles\\Alone\\";
    // LoadProfiles sorts by name, so profiles[0] is "Alone" and profiles[1] is "Inherits".
    const auto profiles = LoadProfiles(folder.path());
    ASSERT_EQ(2u, profiles.size());
    const struct {
        const Profile* profile;
        std::vector<std::string> services, servicesExclusion, processes, processExclusion, highPriority;
    } cases[] = {
        {&profiles[1],
         {"Spooler@services.lst:1", "AntiCheatSvc@services.lst:2", "UserSvc@services_user.lst:1",
          "ExtraSvc@" + inherits + "services.lst:2"},
         // The inherited AntiCheatSvc stays listed and is spared by the profile's own exclusion.
         {"KeepSvc@services_exclusion.lst:1", "AntiCheatSvc@" + inherits + "services_exclusion.lst:1"},
         {"chat.exe@process.lst:1", "browser.exe@process_user.lst:1", "overlay.exe@" + inherits + "process.lst:1"},
         {"keep.exe@process_exclusion.lst:1", "chat.exe@" + inherits + "process_exclusion.lst:1"},
         // Exclusions take nothing from raising.
         {"game.exe@process_highPriority.lst:1", "voice.exe@" + inherits + "process_highPriority.lst:1"}},
        // Inherit=0: nothing of the default lists to act on, but the default exclusions still apply.
        {&profiles[0],
         {"OnlySvc@" + alone + "services.lst:1"},
         {"KeepSvc@services_exclusion.lst:1"},
         {},
         {"keep.exe@process_exclusion.lst:1"},
         {}},
    };
    for (const auto& c : cases) {
        BoostLists lists;
        // A leftover entry must be gone after the load, which shows the lists are replaced, not
        // appended to.
        lists.services = {{"stale", "*", "*"}};
        LoadProfileBoostLists(lists, folder.path(), c.profile);
        const BoostLists::Origins& o = lists.origins;
        EXPECT_EQ(c.services, Described(lists.services, o.services)) << c.profile->name;
        EXPECT_EQ(c.servicesExclusion, Described(lists.servicesExclusion, o.servicesExclusion)) << c.profile->name;
        EXPECT_EQ(c.processes, Described(lists.processes, o.processes)) << c.profile->name;
        EXPECT_EQ(c.processExclusion, Described(lists.processExclusion, o.processExclusion)) << c.profile->name;
        EXPECT_EQ(c.highPriority, Described(lists.highPriority, o.highPriority)) << c.profile->name;
    }
}

TEST_F(ProfileFolders, AGameGetsTheFirstProfileByNameThatNamesIt) {
    Write("games.lst", "listed.exe,*,*,*\r\nshared.exe,*,*,*\r\n");
    Write("games_exclusion.lst", "launcher.exe,*,*,*\r\n");
    // The folders are made out of order. LoadProfiles sorts them, so "A-first" is looked at first.
    for (const char* name : {"b-second", "A-first", "c-third"}) MakeProfile(name);
    Write("profiles\\A-first\\games.lst", "shared.exe,*,*,*\r\nonly-a.exe,*,*,*\r\n");
    // "SHARED.EXE" still puts b-second in alsoNamedBy, so the file name is matched without regard
    // to case.
    Write("profiles\\b-second\\games.lst", "SHARED.EXE,*,*,*\r\nlauncher.exe,*,*,*\r\n");
    Write("profiles\\c-third\\games.lst", "shared.exe,*,*,*\r\n");
    GameLists games;
    LoadGameLists(games, folder.path());
    const std::vector<Profile> profiles = LoadProfiles(folder.path());

    const struct {
        const char* fileName;
        bool isGame;
        const char* profile;  // "" for the default lists
        std::vector<std::string> alsoNamedBy;
    } cases[] = {
        {"listed.exe", true, "", {}},
        {"only-a.exe", true, "A-first", {}},  // a profile's game is a game though games.lst does not name it
        {"shared.exe", true, "A-first", {"b-second", "c-third"}},
        {"launcher.exe", false, "", {}},  // games_exclusion.lst wins over a profile
        {"other.exe", false, "", {}},
    };
    for (const auto& c : cases) {
        // Subject 0 is the bare file name. Every other subject is a full path under C:\Games built
        // from that name.
        SubjectTexts subjects(kProgramEntryFields, [&](std::size_t subject) {
            return subject == 0 ? std::string(c.fileName) : std::string("C:\\Games\\") + c.fileName;
        });
        const GameProfileChoice choice = ChooseGameProfile(games, profiles, subjects);
        EXPECT_EQ(c.isGame, choice.isGame) << c.fileName;
        // A null profile is compared as "", the value the cases use for the default lists.
        EXPECT_EQ(c.profile, std::string(choice.profile ? choice.profile->name : "")) << c.fileName;
        std::vector<std::string> also;
        for (const Profile* other : choice.alsoNamedBy) also.push_back(other->name);
        EXPECT_EQ(c.alsoNamedBy, also) << c.fileName;
    }
}

}  // namespace
