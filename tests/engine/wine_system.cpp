/*
 * Drives real services and processes for the engine tests through the service control manager and
 * the process APIs. TestService first removes any leftover service of its name. It then registers
 * the fixture exe as a demand-start, own-process service and can start it and wait until it runs.
 * RemoveService, which the destructor also uses, sends the quit control and waits for the stopped
 * state before deleting. WaitUntil polls every 20 ms until a deadline. The process helpers compare
 * executable paths after LowerCase, and EndProcessesIn waits until no process remains under the
 * folder.
 */
#include "tests/engine/wine_system.h"

#include <winsvc.h>
#include <tlhelp32.h>

#include <algorithm>

#include "app/handles.h"
#include "lists/list_syntax.h"
#include "tests/fixtures/fixtures.h"

namespace {

constexpr DWORD kPollIntervalMs = 20;

// Each helper opens its own manager handle, which closes when the wrapper goes out of scope.
unique_schandle OpenManager() {
    return unique_schandle(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

}  // namespace

// Stops the service (the quit control ends it even when it refuses the stop control) and deletes it.
void RemoveService(const std::string& name) {
    const unique_schandle manager = OpenManager();
    const unique_schandle service(::OpenServiceA(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
    // A service that cannot be opened, for example because it is not installed, is left alone.
    if (!service) return;
    SERVICE_STATUS status{};
    ::ControlService(service.get(), kServiceQuitControl, &status);
    // DeleteService runs even if the wait times out after the default 10 seconds.
    WaitUntil([&name] { return ServiceState(name) == SERVICE_STOPPED; });
    ::DeleteService(service.get());
}

std::string FixtureExe(const char* fileName) {
    // Slashes are turned into backslashes. For example, a directory /b/f and x.exe give
    // Z:\b\f\x.exe.
    std::string path = std::string("Z:") + TARVELO_FIXTURE_DIR + "/" + fileName;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    // The condition is tested before the deadline, so it is checked at least once even with a zero
    // timeout.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(kPollIntervalMs);
    }
}

TestService::TestService(std::string name, bool start, const char* argument) : m_name(std::move(name)) {
    RemoveService(m_name);  // left over from a run that did not get to clean up
    const unique_schandle manager = OpenManager();
    std::string command = FixtureExe("tarvelo_test_service.exe");
    // Quoting the exe path keeps spaces in the build path from splitting the command. The optional
    // argument follows the closing quote.
    command.insert(0, 1, '"').push_back('"');
    if (argument) command += std::string(" ") + argument;
    const unique_schandle service(::CreateServiceA(
        manager.get(), m_name.c_str(), (m_name + " display").c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
        SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    // A start is only attempted for a created service. The result of the wait for the running
    // state is not checked.
    m_created = bool(service);
    if (m_created && start) {
        ::StartServiceA(service.get(), 0, nullptr);
        WaitUntil([this] { return ServiceState(m_name) == SERVICE_RUNNING; });
    }
}

TestService::~TestService() {
    RemoveService(m_name);
}

DWORD ServiceState(const std::string& name) {
    const unique_schandle manager = OpenManager();
    const unique_schandle service(::OpenServiceA(manager.get(), name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status{};
    // 0 is returned because it is not one of the SERVICE_* state values, so callers can tell that
    // the query failed.
    if (!service || !::QueryServiceStatus(service.get(), &status)) return 0;
    return status.dwCurrentState;
}

DWORD StartProgram(const std::string& path, DWORD priorityClass) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // CreateProcessA takes a writable command-line buffer, so a mutable string's data is passed
    // rather than a literal.
    std::string commandLine = "\"" + path + "\"";
    if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                          &startup, &started)) {
        return 0;
    }
    // The wrappers close both handles on return; the started process keeps running.
    const unique_handle process(started.hProcess);
    const unique_handle thread(started.hThread);
    // Set afterwards: Wine does not take the class from the creation flags.
    ::SetPriorityClass(process.get(), priorityClass);
    // The id is returned even if setting the priority class failed.
    return started.dwProcessId;
}

DWORD PriorityClassOf(DWORD processId) {
    const unique_handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process ? ::GetPriorityClass(process.get()) : 0;
}

bool SetPriorityClassOf(DWORD processId, DWORD priorityClass) {
    const unique_handle process(::OpenProcess(PROCESS_SET_INFORMATION, FALSE, processId));
    return process && ::SetPriorityClass(process.get(), priorityClass);
}

std::vector<ProcessWithPath> ProcessesWithPaths() {
    Win32SystemControl system;
    std::vector<ProcessWithPath> processes;
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        processes.push_back({process.id, system.ProcessImagePath(process.id)});
    }
    return processes;
}

std::vector<DWORD> ProcessesOf(const std::string& path) {
    std::vector<DWORD> ids;
    const std::string wanted = LowerCase(path);
    for (const ProcessWithPath& process : ProcessesWithPaths()) {
        if (LowerCase(process.path) == wanted) ids.push_back(process.id);
    }
    return ids;
}

DWORD ParentOf(DWORD processId) {
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    // The snapshot's dwSize must be set before Process32First. The parent id is the one recorded
    // when the snapshot was taken.
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == processId) return entry.th32ParentProcessID;
    }
    return 0;
}

std::string FileNameOfProcess(DWORD processId) {
    for (const ProcessInfo& process : Win32SystemControl().EnumerateProcesses()) {
        if (process.id == processId) return process.fileName;
    }
    return {};
}

void EndProcessesIn(const std::string& folder) {
    // The trailing backslash keeps folder C:\t from matching C:\t2\x.exe.
    const std::string prefix = LowerCase(folder + "\\");
    Win32SystemControl system;
    for (const ProcessWithPath& process : ProcessesWithPaths()) {
        if (LowerCase(process.path).rfind(prefix, 0) == 0) system.EndProcess(process.id, process.path);
    }
    // Processes are enumerated again on each poll until none has a path under the prefix, or the
    // timeout passes.
    WaitUntil([&] {
        const auto processes = ProcessesWithPaths();
        return std::none_of(processes.begin(), processes.end(),
                            [&](const ProcessWithPath& p) { return LowerCase(p.path).rfind(prefix, 0) == 0; });
    });
}
