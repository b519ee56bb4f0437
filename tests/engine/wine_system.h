#pragma once
// Real services and programs under Wine for the engine's tests: the fixture service registered
// under test-only names, copies of the dummy program started and ended, conditions waited for.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/win32_system_control.h"

// A fixture exe of the build tree as Wine sees it (Z:\...).
std::string FixtureExe(const char* fileName);

// Polls the condition until it holds or the timeout passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// A service of the fixture exe under a test-only name, deleted (after being stopped) at the end.
class TestService {
public:
    TestService(std::string name, bool start, const char* argument = nullptr);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;
    const std::string& Name() const { return m_name; }
    bool Created() const { return m_created; }

private:
    std::string m_name;
    bool m_created = false;
};

// Stops a fixture service (the quit control ends it even when it refuses the stop control) and
// deletes it; nothing when it is not installed.
void RemoveService(const std::string& name);

// SERVICE_RUNNING, SERVICE_STOPPED, ...; 0 when the service cannot be queried.
DWORD ServiceState(const std::string& name);

// Starts a program (detached from any console) at a priority class; its id, or 0.
DWORD StartProgram(const std::string& path, DWORD priorityClass = NORMAL_PRIORITY_CLASS);
// The process's priority class, or 0 when it cannot be read.
DWORD PriorityClassOf(DWORD processId);
bool SetPriorityClassOf(DWORD processId, DWORD priorityClass);
// The ids of running processes whose executable is path (any case).
// A running process with its executable's path read.
struct ProcessWithPath {
    DWORD id = 0;
    std::string path;
};
std::vector<ProcessWithPath> ProcessesWithPaths();
std::vector<DWORD> ProcessesOf(const std::string& path);
// The id of the process that started processId, or 0.
DWORD ParentOf(DWORD processId);
// The executable file name the process snapshot gives for processId, or "".
std::string FileNameOfProcess(DWORD processId);
// Ends every process whose executable lies in folder, so none outlives the test.
void EndProcessesIn(const std::string& folder);

// The real system with a small machine's memory, so the memory phase stays quick under Wine.
class SmallMachine final : public ISystemControl {
public:
    explicit SmallMachine(std::uint64_t totalMemory) : m_totalMemory(totalMemory) {}
    void OpenServiceConnection() override { m_real.OpenServiceConnection(); }
    void CloseServiceConnection() override { m_real.CloseServiceConnection(); }
    std::vector<ServiceInfo> EnumerateServices() override { return m_real.EnumerateServices(); }
    std::string ServiceBinaryPath(const std::string& name) override { return m_real.ServiceBinaryPath(name); }
    std::string ServiceDisplayName(const std::string& name) override { return m_real.ServiceDisplayName(name); }
    StopRequestAnswer StopActiveService(const std::string& name) override { return m_real.StopActiveService(name); }
    bool StartStoppedService(const std::string& name) override { return m_real.StartStoppedService(name); }
    ServiceStatus QueryServiceStatus(const std::string& name) override { return m_real.QueryServiceStatus(name); }
    std::vector<ProcessInfo> EnumerateProcesses() override { return m_real.EnumerateProcesses(); }
    std::string ProcessImagePath(DWORD id) override { return m_real.ProcessImagePath(id); }
    DWORD CurrentProcessId() override { return m_real.CurrentProcessId(); }
    DWORD CurrentSessionId() override { return m_real.CurrentSessionId(); }
    std::optional<DWORD> ProcessSessionId(DWORD id) override { return m_real.ProcessSessionId(id); }
    bool IsProcessCritical(DWORD id) override { return m_real.IsProcessCritical(id); }
    bool EndProcess(DWORD id, const std::string& path) override { return m_real.EndProcess(id, path); }
    std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD id) override { return m_real.OpenProcessPriority(id); }
    std::string ProcessUserSid(DWORD id) override { return m_real.ProcessUserSid(id); }
    std::string DesktopUserSid() override { return m_real.DesktopUserSid(); }
    std::string AccountName(const std::string& sid) override { return m_real.AccountName(sid); }
    std::string FileVersionString(const std::string& key, const std::string& path) override {
        return m_real.FileVersionString(key, path);
    }
    std::uint64_t TotalPhysicalMemory() override { return m_totalMemory; }
    std::uint64_t AvailablePhysicalMemory() override { return m_real.AvailablePhysicalMemory(); }
    std::byte* AllocateMemoryBlock() override { return m_real.AllocateMemoryBlock(); }
    void FreeMemoryBlock(std::byte* block) override { m_real.FreeMemoryBlock(block); }
    unsigned ProcessorCount() override { return m_real.ProcessorCount(); }
    std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD waitMs) override {
        return m_real.ReachDesktopLauncher(waitMs);
    }
    std::string ActivePowerPlan() override { return m_real.ActivePowerPlan(); }
    bool SetActivePowerPlan(const std::string& guid) override { return m_real.SetActivePowerPlan(guid); }
    std::optional<bool> PowerPlanExists(const std::string& guid) override { return m_real.PowerPlanExists(guid); }
    std::string PowerPlanName(const std::string& guid) override { return m_real.PowerPlanName(guid); }
    std::uint64_t TickCount() override { return m_real.TickCount(); }
    void Pause(DWORD milliseconds) override { m_real.Pause(milliseconds); }

private:
    Win32SystemControl m_real;
    std::uint64_t m_totalMemory;
};
