// The process half of Win32SystemControl: Toolhelp snapshots, ending processes, priority classes.
// Every snapshot and process handle is closed on every path.
#include <windows.h>
#include <tlhelp32.h>

#include "app/version_info.h"
#include "app/handles.h"
#include "engine/win32_system_control.h"

namespace {

// Rights the priority calls open a process with (all access as Windows XP defined it).
constexpr DWORD kPriorityAccess = 0x1F0FFF;
// The exit code an ended process is given. Not STILL_ACTIVE (259), the code a running process
// reports: a launcher polling GetExitCodeProcess would take a process ended with it for alive.
// So the exit code is not read, and ending needs no right but PROCESS_TERMINATE.
constexpr UINT kEndedExitCode = 1;

// The full path of the process's first module (its executable), or "" without a module list.
std::string ExecutablePath(DWORD processId) {
    if (processId == 0) return {};  // the idle process has no modules
    const unique_hfile modules(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!modules) return {};
    MODULEENTRY32 module{};
    module.dwSize = sizeof(module);
    if (!::Module32First(modules.get(), &module)) return {};
    return module.szExePath;
}

unique_handle OpenProcessById(DWORD access, DWORD processId) {
    return unique_handle(::OpenProcess(access, FALSE, processId));
}

}  // namespace

std::vector<ProcessInfo> Win32SystemControl::EnumerateProcesses() {
    std::vector<ProcessInfo> processes;
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return processes;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        processes.push_back({entry.th32ProcessID, entry.szExeFile, ExecutablePath(entry.th32ProcessID)});
    }
    return processes;
}

DWORD Win32SystemControl::CurrentProcessId() {
    return ::GetCurrentProcessId();
}

bool Win32SystemControl::IsProcessCritical(DWORD processId) {
    // Windows 8.1 and later; mingw-w64 does not declare it, so it is looked up at run time.
    using IsProcessCriticalFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    static const auto isCritical = reinterpret_cast<IsProcessCriticalFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "IsProcessCritical")));
    if (!isCritical) return false;
    const unique_handle process = OpenProcessById(PROCESS_QUERY_LIMITED_INFORMATION, processId);
    BOOL critical = FALSE;
    return process && isCritical(process.get(), &critical) && critical;
}

bool Win32SystemControl::EndProcess(DWORD processId) {
    const unique_handle process = OpenProcessById(PROCESS_TERMINATE, processId);
    return process && ::TerminateProcess(process.get(), kEndedExitCode);
}

DWORD Win32SystemControl::GetPriorityClass(DWORD processId) {
    const unique_handle process = OpenProcessById(kPriorityAccess, processId);
    return process ? ::GetPriorityClass(process.get()) : 0;
}

bool Win32SystemControl::SetPriorityClass(DWORD processId, DWORD priorityClass) {
    const unique_handle process = OpenProcessById(kPriorityAccess, processId);
    return process && ::SetPriorityClass(process.get(), priorityClass);
}

std::string Win32SystemControl::FileVersionString(const std::string& key, const std::string& filePath) {
    if (filePath.empty()) return {};
    return GetFileVersionString(key, filePath);
}
