#pragma once
// Whose rights the program runs with, and who sits at the desktop. They differ when the elevation
// came from another account: over the shoulder, a standard user typed an administrator's password
// and the program runs as that administrator; under Windows 11's Administrator Protection, an
// administrator's elevation runs as a hidden system-managed administrator account tied to them.
// The desktop user is the owner of the shell's window, as the command pipe takes it too.
#include <string>

struct Account {
    std::string sid;   // "S-1-5-21-..."; "" when it cannot be read
    std::string name;  // "DOMAIN\name"; "" when it cannot be read
};

enum class AccountSplit {
    SameUser,                  // the desktop user elevated as themselves (or no desktop to compare with)
    StandardDesktopUser,       // over the shoulder: the desktop user is no administrator
    AdministratorDesktopUser,  // another account's token for an administrator at the desktop
};

// The decision over what the tokens say. Another token user with an administrator at the desktop
// is taken for Administrator Protection's hidden account (or an administrator who chose to run the
// program as another one): the desktop user can get administrator rights of their own. Without an
// administrator at the desktop, the rights came over the shoulder.
AccountSplit JudgeAccountSplit(const std::string& tokenSid, const std::string& desktopSid,
                               bool desktopUserIsAdministrator);

struct ProgramAccounts {
    Account token;    // the user of this program's own access token
    Account desktop;  // the user of the shell at this session's desktop; the token user without one
    AccountSplit split = AccountSplit::SameUser;
};

// The text tarvelo-cli shows for a split.
const char* AccountSplitText(AccountSplit split);

// Read from this process's token and the token of the process that owns the shell window.
ProgramAccounts ReadProgramAccounts();
