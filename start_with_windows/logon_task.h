#pragma once
// Starting the program at sign-in: one task of the Windows Task Scheduler for each user who turns
// it on, named after that user's SID, so that users of one PC never see or change each other's.
// A task registered through the scheduler may run with the highest privileges, which the program's
// administrator manifest needs.
#include <string>

#include "app/program_accounts.h"

#include "start_with_windows/logon_task_xml.h"
#include "start_with_windows/task_folder.h"

// Every task of the program is named with this, and so is the one task of the whole PC that
// versions before per-user tasks registered.
inline constexpr const char* kLogonTaskBaseName = "TarveloTrayIcon";

struct TaskUser {
    std::string sid;          // "S-1-5-21-...": names the task, and stays when the account is renamed
    std::string accountName;  // "DOMAIN\name": the task's trigger and principal
};

// kLogonTaskBaseName, a space and the user's SID, any character a task name may not hold as '_'.
// "" for a user without a SID.
std::string LogonTaskName(const TaskUser& user);

// Whose a task is, by the account its definition runs as: a task's name is no proof, since an
// administrator can register any name for any account.
enum class TaskOwnership {
    Users,    // its principal is the user (by SID or by account name)
    Others,   // its principal is another account
    Unknown,  // its definition names no account (Wine's scheduler keeps none)
};
TaskOwnership TaskOwnershipOf(const std::string& taskXml, const TaskUser& user);

// On when the user's own task exists and runs as the user (or names no account: then its name is all
// there is to go by), or the PC's one shared task of an earlier version runs as this user (a shared
// task of another user, or of an account the scheduler does not say, is theirs).
bool IsLogonTaskOn(TaskFolder& folder, const TaskUser& user);
// Registers the user's task for the program the definition names; the definition's user is set
// here. False when the user has no SID or name, or the scheduler refused it.
bool RegisterUserLogonTask(TaskFolder& folder, const TaskUser& user, LogonTaskDefinition definition);
// Removes the user's task and a shared task of an earlier version that runs as this user; true
// when one went.
bool RemoveUserLogonTask(TaskFolder& folder, const TaskUser& user);

// The user whose task the tray menu shows and changes: the user at the desktop, whose sign-in
// starts it, even where the program's administrator rights came from another account. Empty fields
// when no token can be read.
TaskUser DesktopTaskUser(const ProgramAccounts& accounts);

// The tray menu's operations, on the desktop user's task in the local scheduler. Failures are
// silent: the next menu shows what the scheduler holds.
bool IsLogonTaskRegistered();
// Started at the desktop user's sign-in from today on, in that user's session, with the highest
// privileges available. Under Administrator Protection the task is the desktop user's too: this
// assumes the scheduler elevates a highest-privileges task of an administrator through that
// user's system-managed administrator account, which no Microsoft page confirms yet (a release
// check on Windows 11 covers it).
void RegisterLogonTask(const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters);
bool RemoveLogonTask();
