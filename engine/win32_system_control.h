#pragma once
// The system control layer the program uses: the real service control manager, Toolhelp process
// snapshots, process handles, the process heap and the shell.
#include <atomic>

#include "app/handles.h"
#include "engine/system_control.h"

class Win32SystemControl final : public ISystemControl {
public:
    void OpenServiceConnection() override;
    void CloseServiceConnection() override;
    std::vector<ServiceInfo> EnumerateServices() override;
    std::string ServiceBinaryPath(const std::string& name) override;
    std::string ServiceDisplayName(const std::string& name) override;
    StopRequestAnswer StopActiveService(const std::string& name) override;
    bool StartStoppedService(const std::string& name) override;
    ServiceStatus QueryServiceStatus(const std::string& name) override;

    std::vector<ProcessInfo> EnumerateProcesses() override;
    std::string ProcessImagePath(DWORD processId) override;
    DWORD CurrentProcessId() override;
    DWORD CurrentSessionId() override;
    std::optional<DWORD> ProcessSessionId(DWORD processId) override;
    bool IsProcessCritical(DWORD processId) override;
    bool EndProcess(DWORD processId, const std::string& expectedPath) override;
    std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD processId) override;
    std::string ProcessUserSid(DWORD processId) override;
    std::string DesktopUserSid() override;
    std::string AccountName(const std::string& sid) override;
    std::string FileVersionString(const std::string& key, const std::string& filePath) override;

    std::uint64_t TotalPhysicalMemory() override;
    std::uint64_t AvailablePhysicalMemory() override;
    std::byte* AllocateMemoryBlock() override;
    void FreeMemoryBlock(std::byte* block) override;
    unsigned ProcessorCount() override;

    std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD waitMs) override;

    std::string ActivePowerPlan() override;
    bool SetActivePowerPlan(const std::string& guid) override;
    std::optional<bool> PowerPlanExists(const std::string& guid) override;
    std::string PowerPlanName(const std::string& guid) override;

    std::uint64_t TickCount() override;
    void Pause(DWORD milliseconds) override;

private:
    // The shared connection while one is open; otherwise a new one with the access asked for,
    // which fresh holds until the caller returns.
    SC_HANDLE ServiceManager(unique_schandle& fresh, DWORD access);

    unique_schandle m_serviceConnection;
    std::atomic<DWORD> m_connectionThread{0};  // the thread that opened it, 0 while closed
};
