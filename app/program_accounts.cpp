/*
 * Reads the user of this process's token and the user of the process that owns the shell window,
 * and classifies how the two differ. ReadProgramAccounts opens its own token, then finds the shell
 * window's process and opens that process's token. It hands both SIDs, and whether the shell's
 * token holds the Administrators group, to JudgeAccountSplit. At each failed step it returns
 * early, leaving desktop equal to the token user and split at SameUser. The helpers read token
 * data into owned buffers and turn a SID into its string form and account name.
 */
#include "app/program_accounts.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "app/handles.h"

namespace {

std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    // The first call, given no buffer, only reports the size needed; 0 means the class could not
    // be read at all.
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    // A failure here also gives an empty buffer, which every caller takes as unreadable.
    if (!::GetTokenInformation(token, kind, buffer.data(), size, &size)) return {};
    return buffer;
}

Account AccountOf(PSID sid) {
    Account account;
    char* text = nullptr;
    if (::ConvertSidToStringSidA(sid, &text)) {
        const unique_hlocal owner(text);
        account.sid = text;
    }
    // When the lookup fails (a name too long for these buffers, or a SID that maps to no account),
    // name stays "" while sid may still be set.
    char name[256] = {};
    char domain[256] = {};
    DWORD nameSize = sizeof name;
    DWORD domainSize = sizeof domain;
    SID_NAME_USE use = SidTypeUnknown;
    if (::LookupAccountSidA(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
        // With an empty domain only the name is kept; otherwise "DOMAIN\name".
        account.name = domain[0] ? std::string(domain) + '\\' + name : std::string(name);
    }
    return account;
}

Account TokenAccount(HANDLE token) {
    const std::vector<BYTE> user = TokenInformation(token, TokenUser);
    if (user.empty()) return {};
    // The SID points into the user buffer, which outlives AccountOf, and AccountOf copies what it
    // needs into strings.
    return AccountOf(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
}

// An administrator's token holds the Administrators group even when it is not elevated: a filtered
// token (User Account Control) keeps it as a deny-only group (Microsoft Learn, "How User Account
// Control works"). A standard user's token has no such group.
bool TokenHasAdministratorsGroup(HANDLE token) {
    const std::vector<BYTE> buffer = TokenInformation(token, TokenGroups);
    if (buffer.empty()) return false;
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof administrators;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)) return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // Every group is compared whatever its attributes, so a deny-only entry counts just as an
    // enabled one does.
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (::EqualSid(groups->Groups[i].Sid, administrators)) return true;
    }
    return false;
}

bool SameSid(const std::string& a, const std::string& b) {
    // The length check spares the comparison for SIDs that cannot match; CompareStringA then
    // matches regardless of case, so "s-1-5-18" equals "S-1-5-18".
    return a.size() == b.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

}  // namespace

AccountSplit JudgeAccountSplit(const std::string& tokenSid, const std::string& desktopSid,
                               bool desktopUserIsAdministrator) {
    // A SID that could not be read counts as the same user, so a split is reported only when both
    // SIDs were read and differ.
    if (desktopSid.empty() || tokenSid.empty() || SameSid(tokenSid, desktopSid)) return AccountSplit::SameUser;
    // Example: a token SID ending in -500 and a desktop SID ending in -1001, whose shell token
    // holds Administrators, gives AdministratorDesktopUser.
    return desktopUserIsAdministrator ? AccountSplit::AdministratorDesktopUser : AccountSplit::StandardDesktopUser;
}

const char* AccountSplitText(AccountSplit split) {
    switch (split) {
    case AccountSplit::SameUser: return "same-user";
    case AccountSplit::StandardDesktopUser: return "over-the-shoulder";
    case AccountSplit::AdministratorDesktopUser: return "other-administrator";
    }
    return "";
}

ProgramAccounts ReadProgramAccounts() {
    ProgramAccounts accounts;
    unique_handle ownToken;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, ownToken.put())) {
        accounts.token = TokenAccount(ownToken.get());
    }
    // Starting the desktop user as the token user means every early return below leaves the two
    // equal, with split still SameUser.
    accounts.desktop = accounts.token;

    // GetShellWindow: the desktop window of the shell of this session's desktop (Microsoft Learn,
    // "GetShellWindow function"); none before Explorer runs.
    DWORD shellId = 0;
    if (HWND shellWindow = ::GetShellWindow()) ::GetWindowThreadProcessId(shellWindow, &shellId);
    // No shell window, or no process id for it, and the desktop cannot be read.
    if (shellId == 0) return accounts;
    const unique_handle shell(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellId));
    unique_handle shellToken;
    if (!shell || !::OpenProcessToken(shell.get(), TOKEN_QUERY, shellToken.put())) return accounts;
    const Account desktop = TokenAccount(shellToken.get());
    if (desktop.sid.empty()) return accounts;
    accounts.desktop = desktop;
    // The Administrators test reads the shell's token, that is, the desktop user's rights.
    accounts.split = JudgeAccountSplit(accounts.token.sid, desktop.sid, TokenHasAdministratorsGroup(shellToken.get()));
    return accounts;
}
