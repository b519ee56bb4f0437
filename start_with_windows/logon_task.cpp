/*
 * Decides whether the sign-in task is on for a user, and registers or removes it, through a
 * TaskFolder so the same rules run against the scheduler or a fake. Each user's task name comes
 * from LogonTaskName, and ownership is judged from the principal in the task's XML, never from the
 * name alone. The three tray operations at the end each open the root folder anew and act for the
 * desktop user read from the program's accounts.
 */
#include "start_with_windows/logon_task.h"

#include <windows.h>

namespace {

bool SameText(const std::string& a, const std::string& b) {
    // An empty first text never matches, so an empty principal or account never counts as the
    // user's. The compare ignores case under the invariant locale.
    return !a.empty() && ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                          b.c_str(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The name part of "DOMAIN\name".
std::string NamePart(const std::string& account) {
    // A name without a backslash comes back whole: "PC\alice" gives "alice", and "alice" gives
    // "alice".
    const std::size_t backslash = account.rfind('\\');
    return backslash == std::string::npos ? account : account.substr(backslash + 1);
}

// The shared task of an earlier version counts as the user's only when its definition says so.
bool SharedTaskIsUsers(TaskFolder& folder, const TaskUser& user) {
    return folder.Contains(kLogonTaskBaseName) &&
           TaskOwnershipOf(folder.Xml(kLogonTaskBaseName), user) == TaskOwnership::Users;
}

}  // namespace

std::string LogonTaskName(const TaskUser& user) {
    if (user.sid.empty()) return {};
    std::string name = std::string(kLogonTaskBaseName) + ' ';
    for (const char c : user.sid) {
        // For a SID such as "S-1-5-21-7", every character is kept, so the name is the base name, a
        // space and "S-1-5-21-7".
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        name += plain ? c : '_';  // a backslash would name a folder, and * ? " < > | : are not allowed
    }
    return name;
}

TaskOwnership TaskOwnershipOf(const std::string& taskXml, const TaskUser& user) {
    // The scheduler gives the principal back as the registration named it: a SID, "DOMAIN\name",
    // or a bare name of an account of this PC.
    const std::string userId = PrincipalUserIdInXml(taskXml);
    if (userId.empty()) return TaskOwnership::Unknown;
    // "S-1-5-18" passes as a SID. "PC\alice" and "alice" do not, and go to the account-name tests
    // below depending on whether they hold a backslash.
    const bool isSid = userId.size() > 4 && (userId[0] == 'S' || userId[0] == 's') && userId.compare(1, 3, "-1-") == 0;
    bool users = false;
    if (isSid) {
        users = SameText(userId, user.sid);
    } else if (userId.find('\\') != std::string::npos) {
        users = SameText(userId, user.accountName);
    } else {
        users = SameText(userId, NamePart(user.accountName));
    }
    return users ? TaskOwnership::Users : TaskOwnership::Others;
}

bool IsLogonTaskOn(TaskFolder& folder, const TaskUser& user) {
    const std::string name = LogonTaskName(user);
    if (name.empty()) return false;
    if (folder.Contains(name) && TaskOwnershipOf(folder.Xml(name), user) != TaskOwnership::Others) return true;
    return SharedTaskIsUsers(folder, user);
}

bool RegisterUserLogonTask(TaskFolder& folder, const TaskUser& user, LogonTaskDefinition definition) {
    const std::string name = LogonTaskName(user);
    // A logon trigger without a user would start the program at everyone's sign-in.
    if (name.empty() || user.accountName.empty()) return false;
    definition.userId = user.accountName;
    return folder.Register(name, BuildLogonTaskXml(definition));
}

bool RemoveUserLogonTask(TaskFolder& folder, const TaskUser& user) {
    const std::string name = LogonTaskName(user);
    if (name.empty()) return false;
    // The two removals are separate statements, so the user's own task is removed even when the
    // shared one went. The shared one is removed only after its XML proved it the user's.
    const bool shared = SharedTaskIsUsers(folder, user) && folder.Remove(kLogonTaskBaseName);
    const bool own = folder.Remove(name);
    return own || shared;
}

TaskUser DesktopTaskUser(const ProgramAccounts& accounts) {
    return {accounts.desktop.sid, accounts.desktop.name};
}

bool IsLogonTaskRegistered() {
    return IsLogonTaskOn(*OpenSchedulerRootFolder(), DesktopTaskUser(ReadProgramAccounts()));
}

void RegisterLogonTask(const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters) {
    SYSTEMTIME today = {};
    ::GetLocalTime(&today);
    // userId stays empty here; RegisterUserLogonTask sets it from the desktop user's account name.
    const LogonTaskDefinition definition = {
        "", today.wYear, today.wMonth, today.wDay, applicationPath, workingDirectory, parameters};
    RegisterUserLogonTask(*OpenSchedulerRootFolder(), DesktopTaskUser(ReadProgramAccounts()), definition);
}

bool RemoveLogonTask() {
    return RemoveUserLogonTask(*OpenSchedulerRootFolder(), DesktopTaskUser(ReadProgramAccounts()));
}
