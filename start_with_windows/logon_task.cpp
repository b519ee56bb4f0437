#include "start_with_windows/logon_task.h"

#include <windows.h>
#define SECURITY_WIN32
#include <sddl.h>
#include <security.h>

#include <vector>

#include "app/handles.h"
#include "app/process_identity.h"
#include "app/system_library.h"

namespace {

bool SameSid(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// The shared task of an earlier version counts as the user's only when the scheduler says so.
bool SharedTaskIsUsers(TaskFolder& folder, const TaskUser& user) {
    return folder.Contains(kLogonTaskBaseName) && SameSid(folder.AccountSid(kLogonTaskBaseName), user.sid);
}

std::string CurrentUserSid() {
    return ProcessUserSid(::GetCurrentProcess());
}

// "DOMAIN\name" of the user running the program, or "" when it cannot be read.
std::string CurrentUserAccountName() {
    const SystemLibrary secur32("secur32.dll");
    const auto getUserNameEx = secur32.Find<decltype(::GetUserNameExA)>("GetUserNameExA");
    char name[512] = {};
    ULONG size = sizeof name;
    if (!getUserNameEx || !getUserNameEx(NameSamCompatible, name, &size)) return {};
    return name;
}

}  // namespace

std::string LogonTaskName(const TaskUser& user) {
    if (user.sid.empty()) return {};
    std::string name = std::string(kLogonTaskBaseName) + ' ';
    for (const char c : user.sid) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        name += plain ? c : '_';  // a backslash would name a folder, and * ? " < > | : are not allowed
    }
    return name;
}

bool IsLogonTaskOn(TaskFolder& folder, const TaskUser& user) {
    const std::string name = LogonTaskName(user);
    return !name.empty() && (folder.Contains(name) || SharedTaskIsUsers(folder, user));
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
    const bool shared = SharedTaskIsUsers(folder, user) && folder.Remove(kLogonTaskBaseName);
    const bool own = folder.Remove(name);
    return own || shared;
}

TaskUser CurrentTaskUser() {
    return {CurrentUserSid(), CurrentUserAccountName()};
}

bool IsLogonTaskRegistered() {
    return IsLogonTaskOn(*OpenSchedulerRootFolder(), CurrentTaskUser());
}

void RegisterLogonTask(const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters) {
    SYSTEMTIME today = {};
    ::GetLocalTime(&today);
    const LogonTaskDefinition definition = {
        "", today.wYear, today.wMonth, today.wDay, applicationPath, workingDirectory, parameters};
    RegisterUserLogonTask(*OpenSchedulerRootFolder(), CurrentTaskUser(), definition);
}

bool RemoveLogonTask() {
    return RemoveUserLogonTask(*OpenSchedulerRootFolder(), CurrentTaskUser());
}
