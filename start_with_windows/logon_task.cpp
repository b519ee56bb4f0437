#include "start_with_windows/logon_task.h"

#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <taskschd.h>

#include "app/com_support.h"
#include "app/system_library.h"
#include "start_with_windows/logon_task_xml.h"

namespace {

// The scheduler's root folder, where the program keeps its one task.
constexpr const char* kRootFolder = "\\";

// Connects to the local Task Scheduler and opens its root folder; empty on any failure.
com_ptr<ITaskFolder> OpenRootFolder() {
    com_ptr<ITaskService> service;
    if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  service.put_void()))) {
        return {};
    }
    const unique_variant none;  // VT_EMPTY: the local machine, the current user
    if (FAILED(service->Connect(none.value(), none.value(), none.value(), none.value()))) return {};
    com_ptr<ITaskFolder> folder;
    const unique_bstr path = BstrFromAnsi(kRootFolder);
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

// What every operation on the task starts with: COM on this thread, the scheduler's root folder
// and the task's name as a system string. Usable only when all three are there.
class TaskInRootFolder {
public:
    explicit TaskInRootFolder(const std::string& name)
        : m_folder(m_apartment.Succeeded() ? OpenRootFolder() : com_ptr<ITaskFolder>()), m_name(BstrFromAnsi(name)) {}
    explicit operator bool() const { return m_folder && m_name; }
    ITaskFolder* Folder() const { return m_folder.get(); }
    BSTR Name() const { return m_name.get(); }

private:
    ComApartmentGuard m_apartment;  // first in, last out: the COM objects below are released before it
    com_ptr<ITaskFolder> m_folder;
    unique_bstr m_name;
};

}  // namespace

bool IsLogonTaskRegistered(const std::string& name) {
    const TaskInRootFolder task(name);
    if (!task) return false;
    com_ptr<IRegisteredTask> registered;
    return SUCCEEDED(task.Folder()->GetTask(task.Name(), registered.put())) && registered;
}

void RegisterLogonTask(const std::string& name, const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters) {
    const std::string userId = CurrentUserId();
    if (userId.empty()) return;  // a logon trigger without a user would start the program for everyone
    const TaskInRootFolder task(name);
    if (!task) return;
    const unique_bstr xml =
        BstrFromAnsi(BuildLogonTaskXml(DefinitionForToday(applicationPath, workingDirectory, parameters, userId)));
    if (!xml) return;
    const unique_variant none;  // no other account, no password, the default security descriptor
    com_ptr<IRegisteredTask> registered;
    // Failure is silent: the tray item's check mark shows what the next test finds.
    task.Folder()->RegisterTask(task.Name(), xml.get(), TASK_CREATE_OR_UPDATE, none.value(), none.value(),
                                TASK_LOGON_INTERACTIVE_TOKEN, none.value(), registered.put());
}

bool RemoveLogonTask(const std::string& name) {
    const TaskInRootFolder task(name);
    return task && SUCCEEDED(task.Folder()->DeleteTask(task.Name(), 0));
}
