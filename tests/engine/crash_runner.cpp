// The engine's test process for the crash points: runs a boost or a restore over a program folder
// against the real system (a small machine's memory) and ends its own process abruptly at a chosen
// change, as a crash, an Exit from the task manager or a power cut would. Nothing is unwound, no
// file is closed: what is on disk then is all the next start finds.
// Usage: crash_runner FOLDER boost|restore none|before:K|after:K
// K counts the changes the run makes (service stopped or started, process ended, class set,
// program launched), from 1. Exit code 0 when the run ended without reaching its crash point.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "app/paths.h"
#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "tests/engine/crash_point.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr std::uint64_t kSmallMachine = 16ull * 1024 * 1024;
constexpr UINT kCrashedExitCode = 99;

// The real system, counting the changes made through it and crashing at the chosen one.
class CrashingSystem final : public ISystemControl {
public:
    explicit CrashingSystem(CrashPoint point) : m_point(point) {}

    void OpenServiceConnection() override { m_real.OpenServiceConnection(); }
    void CloseServiceConnection() override { m_real.CloseServiceConnection(); }
    std::vector<ServiceInfo> EnumerateServices() override { return m_real.EnumerateServices(); }
    std::string ServiceBinaryPath(const std::string& name) override { return m_real.ServiceBinaryPath(name); }
    std::string ServiceDisplayName(const std::string& name) override { return m_real.ServiceDisplayName(name); }
    StopRequestAnswer StopActiveService(const std::string& name) override {
        return Change([&] { return m_real.StopActiveService(name); });
    }
    bool StartStoppedService(const std::string& name) override {
        return Change([&] { return m_real.StartStoppedService(name); });
    }
    ServiceStatus QueryServiceStatus(const std::string& name) override { return m_real.QueryServiceStatus(name); }
    std::vector<ProcessInfo> EnumerateProcesses() override { return m_real.EnumerateProcesses(); }
    std::string ProcessImagePath(DWORD id) override { return m_real.ProcessImagePath(id); }
    DWORD CurrentProcessId() override { return m_real.CurrentProcessId(); }
    DWORD CurrentSessionId() override { return m_real.CurrentSessionId(); }
    std::optional<DWORD> ProcessSessionId(DWORD id) override { return m_real.ProcessSessionId(id); }
    bool IsProcessCritical(DWORD id) override { return m_real.IsProcessCritical(id); }
    bool EndProcess(DWORD id, const std::string& path) override {
        return Change([&] { return m_real.EndProcess(id, path); });
    }
    std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD id) override {
        auto real = m_real.OpenProcessPriority(id);
        if (!real) return nullptr;
        return std::make_unique<CountedPriority>(*this, std::move(real));
    }
    std::string ProcessUserSid(DWORD id) override { return m_real.ProcessUserSid(id); }
    std::string DesktopUserSid() override { return m_real.DesktopUserSid(); }
    std::string AccountName(const std::string& sid) override { return m_real.AccountName(sid); }
    std::string FileVersionString(const std::string& key, const std::string& path) override {
        return m_real.FileVersionString(key, path);
    }
    std::uint64_t TotalPhysicalMemory() override { return m_real.TotalPhysicalMemory(); }
    std::uint64_t AvailablePhysicalMemory() override { return m_real.AvailablePhysicalMemory(); }
    std::byte* AllocateMemoryBlock() override { return m_real.AllocateMemoryBlock(); }
    void FreeMemoryBlock(std::byte* block) override { m_real.FreeMemoryBlock(block); }
    unsigned ProcessorCount() override { return m_real.ProcessorCount(); }
    std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD waitMs) override {
        auto real = m_real.ReachDesktopLauncher(waitMs);
        if (!real) return nullptr;
        return std::make_unique<CountedLauncher>(*this, std::move(real));
    }
    std::string ActivePowerPlan() override { return m_real.ActivePowerPlan(); }
    bool SetActivePowerPlan(const std::string& guid) override { return m_real.SetActivePowerPlan(guid); }
    std::optional<bool> PowerPlanExists(const std::string& guid) override { return m_real.PowerPlanExists(guid); }
    std::string PowerPlanName(const std::string& guid) override { return m_real.PowerPlanName(guid); }
    std::uint64_t TickCount() override { return m_real.TickCount(); }
    void Pause(DWORD milliseconds) override { m_real.Pause(milliseconds); }

private:
    // Each class set is a change like any other.
    class CountedPriority final : public IProcessPriority {
    public:
        CountedPriority(CrashingSystem& system, std::unique_ptr<IProcessPriority> real)
            : m_system(system), m_real(std::move(real)) {}
        const std::string& ImagePath() const override { return m_real->ImagePath(); }
        DWORD PriorityClass() override { return m_real->PriorityClass(); }
        std::uint64_t StartTime() override { return m_real->StartTime(); }
        bool SetPriorityClass(DWORD priorityClass) override {
            return m_system.Change([&] { return m_real->SetPriorityClass(priorityClass); });
        }

    private:
        CrashingSystem& m_system;
        std::unique_ptr<IProcessPriority> m_real;
    };

    // Each launch is a change like any other.
    class CountedLauncher final : public IProgramLauncher {
    public:
        CountedLauncher(CrashingSystem& system, std::unique_ptr<IProgramLauncher> real)
            : m_system(system), m_real(std::move(real)) {}
        LaunchResult Launch(const std::string& path) override {
            return m_system.Change([&] { return m_real->Launch(path); });
        }

    private:
        CrashingSystem& m_system;
        std::unique_ptr<IProgramLauncher> m_real;
    };

    template <typename MakeChange>
    std::invoke_result_t<MakeChange> Change(MakeChange makeChange) {
        ++m_changes;
        CrashIf(CrashPoint::When::Before);
        const auto made = makeChange();
        CrashIf(CrashPoint::When::After);
        return made;
    }
    void CrashIf(CrashPoint::When when) {
        if (m_point.when != when || m_point.change != m_changes) return;
        std::fflush(stdout);
        ::TerminateProcess(::GetCurrentProcess(), kCrashedExitCode);
    }

    SmallMachine m_real{kSmallMachine};
    CrashPoint m_point;
    int m_changes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_runner FOLDER boost|restore none|before:K|after:K\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string run = argv[2];
    CrashingSystem system(ParseCrashPoint(argv[3]));
    RecordingLogSink log;
    if (run == "boost") {
        BoostLists lists;
        RunBoostPhases(system, log, lists, folder, JoinPath(folder, "Settings.ini"));
    } else {
        RunRestorePhases(system, log, folder);
    }
    for (const LogLine& line : log.lines) std::printf("%s\n", line.text.c_str());
    return 0;
}
