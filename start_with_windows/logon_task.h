#pragma once
// Starting the program at sign-in: one task of the Windows Task Scheduler for each user who turns
// it on, named after that user's SID, so that users of one PC never see or change each other's.
// A task registered through the scheduler may run with the highest privileges, which the program's
// administrator manifest needs.
#include <string>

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

// On when the user's own task exists, or the PC's one shared task of an earlier version runs as
// this user (a shared task of another user, or of an account the scheduler does not say, is theirs).
bool IsLogonTaskOn(TaskFolder& folder, const TaskUser& user);
// Registers the user's task for the program the definition names; the definition's user is set
// here. False when the user has no SID or name, or the scheduler refused it.
bool RegisterUserLogonTask(TaskFolder& folder, const TaskUser& user, LogonTaskDefinition definition);
// Removes the user's task and a shared task of an earlier version that runs as this user; true
// when one went.
bool RemoveUserLogonTask(TaskFolder& folder, const TaskUser& user);

// The user running the program; empty fields when its token cannot be read.
TaskUser CurrentTaskUser();

// The tray menu's operations, on the current user's task in the local scheduler. Failures are
// silent: the next menu shows what the scheduler holds.
bool IsLogonTaskRegistered();
// Started at the current user's sign-in from today on, in that user's session, with the highest
// privileges available.
void RegisterLogonTask(const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters);
bool RemoveLogonTask();
