// When choosing Start with Windows turns the task on or off, and when it refuses with which message:
// the elevations of real Windows that Wine, with its one user, cannot show.
#include <gtest/gtest.h>

#include <string>

#include "start_with_windows/switch_decision.h"

namespace {

const Account kAnn = {"S-1-5-21-1-2-3-1001", "PC\\ann"};
const Account kAdmin = {"S-1-5-21-1-2-3-500", "PC\\admin"};
const Account kAnnsHiddenAdministrator = {"S-1-5-21-1-2-3-1010", "PC\\admin_ann"};
constexpr const char* kFolder = "C:\\Program Files\\Tarvelo";

ProgramAccounts Accounts(const Account& token, const Account& desktop, AccountSplit split) {
    return {token, desktop, split};
}

TEST(StartWithWindowsSwitch, RefusesOverTheShoulderAndInAnUnprotectedFolderSayingWhy) {
    const ProgramAccounts himself = Accounts(kAnn, kAnn, AccountSplit::SameUser);
    const ProgramAccounts overTheShoulder = Accounts(kAdmin, kAnn, AccountSplit::StandardDesktopUser);
    const ProgramAccounts protectedAdministrator =
        Accounts(kAnnsHiddenAdministrator, kAnn, AccountSplit::AdministratorDesktopUser);
    const struct {
        const char* name;
        bool taskOn;
        bool protectedLocation;
        ProgramAccounts accounts;
        SwitchAction action;
        const char* messageKey;
        std::string first, second;
    } cases[] = {
        {"on: turned off", true, true, himself, SwitchAction::TurnOff, nullptr, "", ""},
        {"on, over the shoulder: turned off all the same", true, true, overTheShoulder, SwitchAction::TurnOff, nullptr,
         "", ""},
        {"on, unprotected: turned off all the same", true, false, himself, SwitchAction::TurnOff, nullptr, "", ""},
        {"off: turned on", false, true, himself, SwitchAction::TurnOn, nullptr, "", ""},
        {"Administrator Protection: turned on (for the desktop user)", false, true, protectedAdministrator,
         SwitchAction::TurnOn, nullptr, "", ""},
        {"over the shoulder: refused, naming both accounts", false, true, overTheShoulder, SwitchAction::Refuse,
         "LNG81", "PC\\ann", "PC\\admin"},
        {"over the shoulder in an unprotected folder: the accounts are the reason", false, false, overTheShoulder,
         SwitchAction::Refuse, "LNG81", "PC\\ann", "PC\\admin"},
        {"unprotected folder: refused, naming it", false, false, himself, SwitchAction::Refuse, "LNG40", kFolder, ""},
        {"Administrator Protection in an unprotected folder", false, false, protectedAdministrator,
         SwitchAction::Refuse, "LNG40", kFolder, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SwitchDecision decision = DecideStartWithWindows(c.taskOn, c.protectedLocation, c.accounts, kFolder);
        EXPECT_EQ(c.action, decision.action);
        EXPECT_EQ(std::string(c.messageKey ? c.messageKey : ""),
                  std::string(decision.messageKey ? decision.messageKey : ""));
        EXPECT_EQ(c.first, decision.firstArgument);
        EXPECT_EQ(c.second, decision.secondArgument);
    }
}

// The token user against the desktop user: an administrator at the desktop can have rights of their
// own; a standard user got them over the shoulder.
TEST(AccountSplit, TellsTheElevationsApart) {
    const struct {
        std::string token, desktop;
        bool desktopIsAdministrator;
        AccountSplit split;
    } cases[] = {
        {kAnn.sid, kAnn.sid, true, AccountSplit::SameUser},
        {kAnn.sid, kAnn.sid, false, AccountSplit::SameUser},  // elevation off: a standard user's own rights
        {"s-1-5-21-1-2-3-1001", kAnn.sid, true, AccountSplit::SameUser},
        {kAdmin.sid, kAnn.sid, false, AccountSplit::StandardDesktopUser},
        {kAnnsHiddenAdministrator.sid, kAnn.sid, true, AccountSplit::AdministratorDesktopUser},
        {kAnn.sid, "", false, AccountSplit::SameUser},  // no shell yet: nothing to tell apart
        {"", kAnn.sid, false, AccountSplit::SameUser},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.split, JudgeAccountSplit(c.token, c.desktop, c.desktopIsAdministrator))
            << c.token << " / " << c.desktop << " / " << c.desktopIsAdministrator;
    }
}

// Under Wine there is one user, and the shell runs as the user running this test.
TEST(AccountSplit, WinesOneUserIsBothTheTokensAndTheDesktops) {
    const ProgramAccounts accounts = ReadProgramAccounts();
    EXPECT_EQ(0u, accounts.token.sid.rfind("S-1-5-", 0)) << accounts.token.sid;
    EXPECT_NE(std::string::npos, accounts.token.name.find('\\')) << accounts.token.name;
    EXPECT_EQ(accounts.token.sid, accounts.desktop.sid);
    EXPECT_EQ(accounts.token.name, accounts.desktop.name);
    EXPECT_EQ(AccountSplit::SameUser, accounts.split);
}

}  // namespace
