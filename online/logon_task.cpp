#include "online/logon_task.h"

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <taskschd.h>

#include "app/com_support.h"
#include "online/logon_task_xml.h"
#include "online/system_library.h"

namespace {

// The scheduler's root folder, where the program keeps its one task.
constexpr const char* kRootFolder = "\\";

// Connects to the local Task Scheduler and opens its root folder; empty on any failure.
ComPtr<ITaskFolder> OpenRootFolder() {
    ComPtr<ITaskService> service;
    if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  service.put_void()))) {
        return {};
    }
    VARIANT none;  // VT_EMPTY: the local machine, the current user
    ::VariantInit(&none);
    if (FAILED(service->Connect(none, none, none, none))) return {};
    ComPtr<ITaskFolder> folder;
    const UniqueBstr path = BstrFromAnsi(kRootFolder);
    if (!path || FAILED(service->GetFolder(path.get(), folder.put()))) return {};
    return folder;
}

// "DOMAIN\name" of the user running the program, or "" when it cannot be read.
std::string CurrentUserId() {
    const SystemLibrary secur32("secur32.dll");
    const auto getUserNameEx = secur32.Find<decltype(::GetUserNameExA)>("GetUserNameExA");
    char name[512] = {};
    ULONG size = sizeof name;
    if (!getUserNameEx || !getUserNameEx(NameSamCompatible, name, &size)) return {};
    return name;
}

LogonTaskDefinition DefinitionForToday(const std::string& applicationPath, const std::string& workingDirectory,
                                       const std::string& parameters, const std::string& userId) {
    SYSTEMTIME today = {};
    ::GetLocalTime(&today);
    return {userId, today.wYear, today.wMonth, today.wDay, applicationPath, workingDirectory, parameters};
}

}  // namespace

bool IsLogonTaskRegistered(const std::string& name) {
    const ComApartment apartment;
    if (!apartment.Succeeded()) return false;
    const ComPtr<ITaskFolder> folder = OpenRootFolder();
    const UniqueBstr taskName = BstrFromAnsi(name);
    if (!folder || !taskName) return false;
    ComPtr<IRegisteredTask> task;
    return SUCCEEDED(folder->GetTask(taskName.get(), task.put())) && task;
}

void RegisterLogonTask(const std::string& name, const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters) {
    const ComApartment apartment;
    if (!apartment.Succeeded()) return;
    const std::string userId = CurrentUserId();
    if (userId.empty()) return;  // a logon trigger without a user would start the program for everyone
    const ComPtr<ITaskFolder> folder = OpenRootFolder();
    const UniqueBstr taskName = BstrFromAnsi(name);
    const UniqueBstr xml =
        BstrFromAnsi(BuildLogonTaskXml(DefinitionForToday(applicationPath, workingDirectory, parameters, userId)));
    if (!folder || !taskName || !xml) return;
    VARIANT none;  // no other account, no password, the default security descriptor
    ::VariantInit(&none);
    ComPtr<IRegisteredTask> task;
    // Failure is silent: the tray item's check mark shows what the next test finds.
    folder->RegisterTask(taskName.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none, TASK_LOGON_INTERACTIVE_TOKEN,
                         none, task.put());
}

bool RemoveLogonTask(const std::string& name) {
    const ComApartment apartment;
    if (!apartment.Succeeded()) return false;
    const ComPtr<ITaskFolder> folder = OpenRootFolder();
    const UniqueBstr taskName = BstrFromAnsi(name);
    return folder && taskName && SUCCEEDED(folder->DeleteTask(taskName.get(), 0));
}
