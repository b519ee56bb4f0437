/*
 * Checks how TrayMenuItems turns a TrayMenuState into the tray menu's ordered entries, each with a
 * language key, a command id and menu flags, and how ProfileCommandOf maps a chosen command back
 * to a profile. The first test fixes the twelve entries shown without profiles, separators
 * included. The second fixes the flags each state gives. The third fixes where the two profile
 * submenus go and how they shift the later entries. The last fixes which command ids name a listed
 * profile and whether they boost or preview.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <optional>
#include <string>

#include "ui/tray/tray_menu_items.h"

namespace {
// How the menu shows a command that cannot be used now: greyed out and checked at the same time.
constexpr UINT kGreyedChecked = MF_GRAYED | MF_CHECKED;
}

// The state's fields are given by position; the first is the one the profiles test sets as
// boostEnabled.
TEST(TrayMenuItems, EntriesInOrderWithTheirKeysAndCommands) {
    const auto items = TrayMenuItems({true, false, false, false});
    struct Expected {
        const char* key;
        UINT id;
    } expected[] = {{"LNG1", ID_TRAY_BOOST},
                    {"LNG2", ID_TRAY_RESTORE},
                    {"LNG50", ID_TRAY_AUTOBOOST},
                    {"LNG62", ID_TRAY_PREVIEW},
                    {nullptr, 0},
                    {"LNG28", ID_TRAY_STARTUP},
                    {nullptr, 0},
                    {"LNG34", ID_TRAY_SUPPORT},
                    {"LNG30", ID_TRAY_UPDATE},
                    {"LNG63", ID_TRAY_OPENLOG},
                    {nullptr, 0},
                    {"LNG19", ID_TRAY_EXIT}};
    // Twelve entries: nine commands and separators at indexes 4, 6 and 10.
    ASSERT_EQ(std::size(expected), items.size()) << "no profiles: no profiles submenus";
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // A row with no key stands for a separator: it has no language key and only MF_SEPARATOR
        // as flags.
        if (!expected[i].key) {
            EXPECT_EQ(nullptr, items[i].languageKey);
            EXPECT_EQ(static_cast<UINT>(MF_SEPARATOR), items[i].flags);
            continue;
        }
        EXPECT_EQ(std::string(expected[i].key), items[i].languageKey);
        EXPECT_EQ(expected[i].id, items[i].commandId);
    }
}

TEST(TrayMenuItems, UnavailableCommandsShowGreyedAndCheckedAndTheSwitchesAsACheckMark) {
    constexpr UINT kChecked = MF_STRING | MF_CHECKED;
    struct Case {
        TrayMenuState state;
        UINT boostFlags, restoreFlags, autoBoostFlags, startupFlags;
    } cases[] = {
        {{true, false, false, false}, MF_STRING, kGreyedChecked, MF_STRING, MF_STRING},      // after start or a restore
        {{false, true, false, false}, kGreyedChecked, MF_STRING, MF_STRING, MF_STRING},      // after a boost
        {{false, false, false, true}, kGreyedChecked, kGreyedChecked, MF_STRING, kChecked},  // during a run
        {{true, false, true, false}, MF_STRING, kGreyedChecked, kChecked, MF_STRING},        // boosting automatically
        {{false, false, true, true}, kGreyedChecked, kGreyedChecked, kChecked, kChecked},
    };
    for (const Case& c : cases) {
        const auto items = TrayMenuItems(c.state);
        // Indexes 0, 1, 2 and 5 are Boost, Restore, automatic boost and startup in the order the
        // first test fixes; only these depend on the state.
        EXPECT_EQ(c.boostFlags, items[0].flags);
        EXPECT_EQ(c.restoreFlags, items[1].flags);
        EXPECT_EQ(c.autoBoostFlags, items[2].flags);
        EXPECT_EQ(c.startupFlags, items[5].flags);
        // Preview, support, update, open log and exit stay plain strings in every state.
        for (std::size_t i : {3u, 7u, 8u, 9u, 11u}) EXPECT_EQ(static_cast<UINT>(MF_STRING), items[i].flags) << i;
    }
}

// With profiles, "Boost with" follows Boost and "Preview boost with" follows Preview; the rest keeps
// its order. "Boost with" is unavailable exactly when Boost is.
TEST(TrayMenuItems, ProfilesAddTheirSubmenusAfterBoostAndPreview) {
    // Runs once with Boost available and once without, since only the "Boost with" submenu follows
    // that flag.
    for (const bool boostEnabled : {true, false}) {
        TrayMenuState state;
        state.boostEnabled = boostEnabled;
        // Two profiles still add only two entries, one submenu each, not one entry per profile.
        state.profiles = 2;
        const auto items = TrayMenuItems(state);
        const TrayMenuState plain = {boostEnabled, false, false, false};
        // Compared with the same state without profiles, so only the submenus make the difference.
        ASSERT_EQ(TrayMenuItems(plain).size() + 2, items.size());
        EXPECT_EQ(ID_TRAY_BOOST, items[0].commandId);
        EXPECT_EQ(std::string("LNG250"), items[1].languageKey);
        EXPECT_EQ(static_cast<UINT>(ID_TRAY_BOOST_WITH_FIRST), items[1].commandId);
        EXPECT_EQ(boostEnabled ? static_cast<UINT>(MF_POPUP) : static_cast<UINT>(MF_POPUP | MF_GRAYED), items[1].flags);
        // Restore moves from 1 to 2, and Preview from 3 to 4, because "Boost with" now sits at 1.
        EXPECT_EQ(ID_TRAY_RESTORE, items[2].commandId);
        EXPECT_EQ(ID_TRAY_PREVIEW, items[4].commandId);
        EXPECT_EQ(std::string("LNG251"), items[5].languageKey);
        EXPECT_EQ(static_cast<UINT>(ID_TRAY_PREVIEW_WITH_FIRST), items[5].commandId);
        EXPECT_EQ(static_cast<UINT>(MF_POPUP), items[5].flags) << "a preview changes nothing: always offered";
        EXPECT_EQ(ID_TRAY_EXIT, items.back().commandId);
    }
}

// A profile command is the first id of its range plus the profile's index.
TEST(ProfileCommandOf, TellsWhichProfileAndWhetherToBoostOrPreviewOnlyForListedProfiles) {
    const struct {
        UINT command;
        std::size_t profiles;
        std::optional<ProfileCommand> expected;
    } cases[] = {
        {ID_TRAY_BOOST_WITH_FIRST, 3, ProfileCommand{true, 0}},
        {ID_TRAY_BOOST_WITH_FIRST + 2, 3, ProfileCommand{true, 2}},
        {ID_TRAY_BOOST_WITH_FIRST + 3, 3, std::nullopt},  // no fourth profile
        {ID_TRAY_PREVIEW_WITH_FIRST + 1, 3, ProfileCommand{false, 1}},
        {ID_TRAY_PREVIEW_WITH_FIRST, 0, std::nullopt},
        {ID_TRAY_BOOST, 3, std::nullopt},
        {ID_TRAY_PREVIEW, 3, std::nullopt},
        {0, 3, std::nullopt},  // the menu was dismissed
        {ID_TRAY_BOOST_WITH_FIRST + kMostMenuProfiles - 1, 500, ProfileCommand{true, kMostMenuProfiles - 1}},
        {ID_TRAY_BOOST_WITH_FIRST + kMostMenuProfiles, 500, std::nullopt},  // past the menu's last
    };
    // For example, ID_TRAY_BOOST_WITH_FIRST + 2 with three profiles is {true, 2}, but + 3 names no
    // fourth profile and gives nothing; with 500 profiles only the first kMostMenuProfiles have
    // ids.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ProfileCommandOf(c.command, c.profiles)) << c.command << " of " << c.profiles;
    }
}
