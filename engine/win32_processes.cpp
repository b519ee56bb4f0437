// The process half of Win32SystemControl: Toolhelp snapshots, ending processes, priority classes.
// Every snapshot and process handle is closed on every path.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "app/account_sid.h"
#include "app/program_accounts.h"
#include "app/growing_text.h"
#include "app/process_identity.h"
#include "app/version_info.h"
#include "app/handles.h"
#include "engine/win32_system_control.h"

namespace {

// Rights a process is opened with to read its path and class and set its class.
constexpr DWORD kPriorityAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_SET_INFORMATION;
// The exit code an ended process is given. Not STILL_ACTIVE (259), the code a running process
// reports: a launcher polling GetExitCodeProcess would take a process ended with it for alive.
// So the exit code is not read.
constexpr UINT kEndedExitCode = 1;

unique_handle OpenProcessById(DWORD access, DWORD processId) {
    return unique_handle(::OpenProcess(access, FALSE, processId));
}

class ProcessPriority final : public IProcessPriority {
public:
    explicit ProcessPriority(unique_handle process)
        : m_process(std::move(process)), m_path(ProcessImagePathOf(m_process.get())) {}
    const std::string& ImagePath() const override { return m_path; }
    DWORD PriorityClass() override { return ::GetPriorityClass(m_process.get()); }
    std::uint64_t StartTime() override {
        FILETIME created{}, exited{}, kernel{}, user{};
        if (!::GetProcessTimes(m_process.get(), &created, &exited, &kernel, &user)) return 0;
        return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
    }
    bool SetPriorityClass(DWORD priorityClass) override {
        return ::SetPriorityClass(m_process.get(), priorityClass) != FALSE;
    }

private:
    unique_handle m_process;  // holds the process: while it is open, its id cannot pass to another one
    std::string m_path;
};

}  // namespace

std::vector<ProcessInfo> Win32SystemControl::EnumerateProcesses() {
    std::vector<ProcessInfo> processes;
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return processes;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        processes.push_back({entry.th32ProcessID, entry.szExeFile, std::nullopt});
    }
    return processes;
}

std::string Win32SystemControl::ProcessImagePath(DWORD processId) {
    if (processId == 0) return {};  // the idle process has no image
    const unique_handle process = OpenProcessById(PROCESS_QUERY_LIMITED_INFORMATION, processId);
    return process ? ProcessImagePathOf(process.get()) : std::string();
}

DWORD Win32SystemControl::CurrentProcessId() {
    return ::GetCurrentProcessId();
}

// ProcessIdToSessionId (Microsoft Learn, "ProcessIdToSessionId function"): the process is opened
// with PROCESS_QUERY_LIMITED_INFORMATION for it, which even a protected process grants.
DWORD Win32SystemControl::CurrentSessionId() {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);  // session 0 when it cannot be read
    return session;
}

std::optional<DWORD> Win32SystemControl::ProcessSessionId(DWORD processId) {
    DWORD session = 0;
    if (!::ProcessIdToSessionId(processId, &session)) return std::nullopt;
    return session;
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

bool Win32SystemControl::EndProcess(DWORD processId, const std::string& expectedPath) {
    const unique_handle process = OpenProcessById(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, processId);
    // The handle holds the process: from here on its id cannot pass to another one.
    if (!process || expectedPath.empty() || ProcessImagePathOf(process.get()) != expectedPath) return false;
    return ::TerminateProcess(process.get(), kEndedExitCode) != FALSE;
}

std::unique_ptr<IProcessPriority> Win32SystemControl::OpenProcessPriority(DWORD processId) {
    if (processId == 0) return nullptr;  // the idle process
    unique_handle process = OpenProcessById(kPriorityAccess, processId);
    if (!process) return nullptr;
    return std::make_unique<ProcessPriority>(std::move(process));
}

std::string Win32SystemControl::ProcessUserSid(DWORD processId) {
    const unique_handle process = OpenProcessById(PROCESS_QUERY_LIMITED_INFORMATION, processId);
    return process ? ::ProcessUserSid(process.get()) : std::string();
}

std::string Win32SystemControl::DesktopUserSid() {
    return ReadProgramAccounts().desktop.sid;
}

std::string Win32SystemControl::AccountName(const std::string& sid) {
    return AccountNameOfSid(sid);
}

std::string Win32SystemControl::FileVersionString(const std::string& key, const std::string& filePath) {
    if (filePath.empty()) return {};
    return GetFileVersionString(key, filePath);
}
