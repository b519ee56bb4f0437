/*
 * Implements TaskFolder over the Task Scheduler 2.0 COM interfaces on the scheduler's root folder.
 * The constructor enters COM, connects to the local service and opens the folder. When any step
 * fails the folder pointer stays null, and then every operation returns false or an empty text.
 * Names and XML cross the boundary as ANSI text, converted to and from BSTRs.
 */
#include "start_with_windows/task_folder.h"

#include <windows.h>
#include <taskschd.h>

#include "app/com_support.h"

namespace {

// The scheduler's root folder, where the program keeps its tasks.
constexpr const char* kRootFolder = "\\";

std::string AnsiFromWide(const wchar_t* text) {
    if (!text || !*text) return {};
    // The first call asks for the needed size, terminator included. A size of 1 or less means
    // empty text or a failed conversion.
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
    // Drops the terminator the conversion wrote.
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

class SchedulerRootFolder final : public TaskFolder {
public:
    SchedulerRootFolder() {
        if (!m_apartment.Usable()) return;
        com_ptr<ITaskService> service;
        if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                      service.put_void()))) {
            return;
        }
        const unique_variant none;  // VT_EMPTY: the local machine, the current user
        if (FAILED(service->Connect(none.value(), none.value(), none.value(), none.value()))) return;
        const unique_bstr path = BstrFromAnsi(kRootFolder);
        if (path) service->GetFolder(path.get(), m_folder.put());
    }

    bool Contains(const std::string& name) override { return static_cast<bool>(Find(name)); }

    bool Register(const std::string& name, const std::string& xml) override {
        const unique_bstr taskName = BstrFromAnsi(name);
        const unique_bstr definition = BstrFromAnsi(xml);
        if (!m_folder || !taskName || !definition) return false;
        const unique_variant none;  // no other account, no password, the default security descriptor
        com_ptr<IRegisteredTask> registered;
        // TASK_CREATE_OR_UPDATE replaces a task of the same name, and the interactive-token logon
        // type registers it without any password.
        return SUCCEEDED(m_folder->RegisterTask(taskName.get(), definition.get(), TASK_CREATE_OR_UPDATE, none.value(),
                                                none.value(), TASK_LOGON_INTERACTIVE_TOKEN, none.value(),
                                                registered.put()));
    }

    bool Remove(const std::string& name) override {
        const unique_bstr taskName = BstrFromAnsi(name);
        return m_folder && taskName && SUCCEEDED(m_folder->DeleteTask(taskName.get(), 0));
    }

    std::string Xml(const std::string& name) override {
        const com_ptr<IRegisteredTask> task = Find(name);
        BSTR xml = nullptr;
        if (!task || FAILED(task->get_Xml(&xml))) return {};
        // Holding the BSTR here releases it when the function returns, after the conversion below
        // has copied it.
        const unique_bstr owned(xml);
        return AnsiFromWide(xml);
    }

private:
    com_ptr<IRegisteredTask> Find(const std::string& name) const {
        com_ptr<IRegisteredTask> task;
        const unique_bstr taskName = BstrFromAnsi(name);
        // A failed lookup leaves task null, which Contains reads as absent and Xml reads as empty.
        if (m_folder && taskName) m_folder->GetTask(taskName.get(), task.put());
        return task;
    }

    ComApartmentGuard m_apartment;  // first in, last out: the COM objects below are released before it
    com_ptr<ITaskFolder> m_folder;
};

}  // namespace

std::unique_ptr<TaskFolder> OpenSchedulerRootFolder() {
    // Each call makes a new object, so each tray operation connects to the scheduler anew.
    return std::make_unique<SchedulerRootFolder>();
}
