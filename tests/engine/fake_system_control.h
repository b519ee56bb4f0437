#pragma once
// A system of services, processes and memory held in plain records, for what Wine cannot produce:
// a service that refuses to stop or to start, one that stays stopping, a process that cannot be
// opened or is critical, a process id given to another program, a realtime class, no snapshot, a
// machine of 8 GiB, a heap that gives out, a launch that fails, a desktop shell not there yet or lost,
// a power plan that can be read and switched. It behaves like
// the real calls (a stop request to a stopped service fails, SetPriorityClass refuses an invalid class) and records
// what the engine asked of it. Its clock moves only when the engine pauses.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/system_control.h"

// Everything the engine may ask of a service at once.
struct FakeServiceInfo {
    std::string name;
    std::string displayName;
    std::string binaryPath;  // "" as when the configuration cannot be read
};

struct FakeService {
    FakeServiceInfo info;
    bool running = true;
    bool refusesStop = false;
    bool refusesStart = false;  // disabled, or its program fails
    // After a stop request it stays STOP_PENDING this long, reporting waitHintMs.
    std::uint64_t stopTakesMs = 0;
    DWORD waitHintMs = 0;
    std::uint64_t stoppedAt = 0;  // on the fake clock; while it lies ahead, the service is stopping
    // Set: the stop reaches the service, but the request reports this error (1053: the service's
    // handler answered late).
    DWORD stopReportsError = ERROR_SUCCESS;
};

// A process as the fake knows it: its path is always there, though the snapshot does not give it.
struct FakeProcessInfo {
    DWORD id = 0;
    std::string fileName;
    std::string path;  // "" as when it cannot be read
};

// The session the fake's own program and, unless a test says otherwise, every process runs in.
inline constexpr DWORD kDesktopSession = 1;

struct FakeProcess {
    FakeProcessInfo info;
    std::string productName;
    std::string companyName;
    DWORD priorityClass = NORMAL_PRIORITY_CLASS;
    bool canOpen = true;
    bool classReadable = true;
    bool critical = false;
    bool running = true;
    bool refusesPriority = false;  // its path can be read, but not its class set (a protected process)
    std::optional<DWORD> sessionId = kDesktopSession;  // none: it cannot be read
    // Set when the process ended after the snapshot and its id went to this other program.
    std::string idTakenBy;
    std::uint64_t startTime = 0;  // 0: it cannot be read
    std::string userSid;          // "": it cannot be read
};

class FakeSystemControl final : public ISystemControl {
public:
    std::vector<FakeService> services;
    std::vector<FakeProcess> processes;
    bool snapshotFails = false;
    DWORD ownProcessId = 4242;
    std::uint64_t totalMemory = 0;
    // Handed out one per AvailablePhysicalMemory call, in order; 0 (unreadable) once used up.
    std::vector<std::uint64_t> availableMemoryReadings;
    std::uint32_t blocksAvailable = std::numeric_limits<std::uint32_t>::max();  // then the heap gives out
    unsigned processors = 1;
    // Each block a buffer of its own, checked one by one when it is given back; otherwise every
    // block is one scratch buffer, so that a machine of 8 GiB costs 1 MiB here (and then only one
    // processor may write them).
    bool blocksOfTheirOwn = false;

    // What the engine did.
    std::vector<std::string> startRequests;
    std::vector<std::string> launched;
    std::vector<std::string> launchFails;  // paths whose launch fails (the file is gone)
    std::uint64_t now = 0;                 // the fake clock, in milliseconds
    std::vector<DWORD> pauses;
    // Called just before each change is made or undone (stop, start, end, priority, launch), with
    // what it acts on: lets a test look at the state files at that moment.
    std::function<void(const std::string&)> beforeChange = [](const std::string&) {};
    std::map<std::string, int> binaryPathReads;  // service name -> reads
    std::map<DWORD, int> imagePathReads;         // process id -> reads
    std::map<DWORD, int> priorityOpens;          // process id -> OpenProcessPriority calls that opened it
    // Connections made to the service control manager: each one opened, and each service call
    // made while none is open (it connects on its own).
    int serviceConnections = 0;
    std::map<std::pair<std::string, std::string>, int> versionReads;  // (key, path) -> reads
    std::uint32_t blocksTaken = 0;
    std::uint32_t blocksHeld = 0;
    std::uint32_t mostBlocksHeld = 0;
    std::uint32_t unwrittenBlocksFreed = 0;
    std::vector<std::uint32_t> blocksTakenAtReadings;  // blocksTaken at each AvailablePhysicalMemory call
    std::vector<std::uint32_t> blocksHeldAtReadings;
    std::set<DWORD> givingBackThreads;  // the threads that gave blocks back

    // By name in any letter case, as the service control manager finds services.
    FakeService* FindService(const std::string& name) {
        const auto sameName = [&](const FakeService& s) {
            return std::equal(s.info.name.begin(), s.info.name.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            });
        };
        auto found = std::find_if(services.begin(), services.end(), sameName);
        return found == services.end() ? nullptr : &*found;
    }
    FakeProcess* FindProcess(DWORD id) {
        auto found =
            std::find_if(processes.begin(), processes.end(), [&](auto& p) { return p.running && p.info.id == id; });
        return found == processes.end() ? nullptr : &*found;
    }

    void OpenServiceConnection() override {
        ++serviceConnections;
        m_connectionOpen = true;
    }
    void CloseServiceConnection() override { m_connectionOpen = false; }
    std::vector<ServiceInfo> EnumerateServices() override {
        CountServiceCall();
        std::vector<ServiceInfo> infos;
        for (const FakeService& service : services) {
            const bool stopping = service.stoppedAt > now;
            if (service.running || stopping) infos.push_back({service.info.name, service.info.displayName});
        }
        return infos;
    }
    std::string ServiceBinaryPath(const std::string& name) override {
        CountServiceCall();
        ++binaryPathReads[name];
        const FakeService* service = FindService(name);
        return service ? service->info.binaryPath : std::string();
    }
    std::string ServiceDisplayName(const std::string& name) override {
        CountServiceCall();
        const FakeService* service = FindService(name);
        return service ? service->info.displayName : std::string();
    }
    StopRequestAnswer StopActiveService(const std::string& name) override {
        CountServiceCall();
        beforeChange(name);
        FakeService* service = FindService(name);
        if (!service) return {ERROR_SERVICE_DOES_NOT_EXIST};
        if (!service->running) return {ERROR_SERVICE_NOT_ACTIVE};
        if (service->refusesStop) return {ERROR_SERVICE_CANNOT_ACCEPT_CTRL};
        service->running = false;
        service->stoppedAt = now + service->stopTakesMs;
        return {service->stopReportsError};
    }
    bool StartStoppedService(const std::string& name) override {
        CountServiceCall();
        beforeChange(name);
        startRequests.push_back(name);
        FakeService* service = FindService(name);
        if (!service || service->running || service->stoppedAt > now || service->refusesStart) return false;
        service->running = true;
        return true;
    }
    ServiceStatus QueryServiceStatus(const std::string& name) override {
        CountServiceCall();
        const FakeService* service = FindService(name);
        if (!service) return {ServiceCondition::Missing, 0};
        if (service->running) return {ServiceCondition::Active, 0};
        if (service->stoppedAt > now) return {ServiceCondition::StopPending, service->waitHintMs};
        return {ServiceCondition::Stopped, 0};
    }

    int snapshots = 0;  // EnumerateProcesses calls
    std::vector<ProcessInfo> EnumerateProcesses() override {
        ++snapshots;
        std::vector<ProcessInfo> infos;
        if (snapshotFails) return infos;
        for (const FakeProcess& process : processes) {
            if (process.running) infos.push_back({process.info.id, process.info.fileName, std::nullopt});
        }
        return infos;
    }
    std::string ProcessImagePath(DWORD id) override {
        ++imagePathReads[id];
        const FakeProcess* process = FindProcess(id);
        return process && process->canOpen ? process->info.path : std::string();
    }
    DWORD CurrentProcessId() override { return ownProcessId; }
    DWORD CurrentSessionId() override { return kDesktopSession; }
    std::optional<DWORD> ProcessSessionId(DWORD id) override {
        const FakeProcess* process = FindProcess(id);
        return process ? process->sessionId : std::nullopt;
    }
    bool IsProcessCritical(DWORD id) override {
        const FakeProcess* process = FindProcess(id);
        return process && process->critical;
    }
    bool EndProcess(DWORD id, const std::string& expectedPath) override {
        FakeProcess* process = FindProcess(id);
        if (process) beforeChange(process->info.path);
        if (!process || !process->canOpen) return false;
        // The path is read on the handle that would end it: that of whichever program has the id now.
        if ((process->idTakenBy.empty() ? process->info.path : process->idTakenBy) != expectedPath) return false;
        process->running = false;
        return true;
    }
    // The handle holds whichever program has the id now: its path is read there, and the class set
    // on it is that program's (the record's class field stands for both).
    std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD id) override {
        FakeProcess* process = FindProcess(id);
        if (!process || !process->canOpen || process->refusesPriority) return nullptr;
        ++priorityOpens[id];
        return std::make_unique<PriorityHandle>(*this, *process);
    }
    std::string ProcessUserSid(DWORD id) override {
        const FakeProcess* process = FindProcess(id);
        return process ? process->userSid : std::string();
    }
    std::string desktopUserSid;
    std::string DesktopUserSid() override { return desktopUserSid; }
    std::map<std::string, std::string> accountNames;  // SID -> name
    std::string AccountName(const std::string& sid) override {
        const auto found = accountNames.find(sid);
        return found == accountNames.end() ? sid : found->second;
    }
    std::string FileVersionString(const std::string& key, const std::string& path) override {
        ++versionReads[{key, path}];
        for (const FakeProcess& process : processes) {
            if (!path.empty() && process.info.path == path) {
                return key == "ProductName" ? process.productName : key == "CompanyName" ? process.companyName : "";
            }
        }
        return {};
    }

    std::uint64_t TotalPhysicalMemory() override { return totalMemory; }
    std::uint64_t AvailablePhysicalMemory() override {
        blocksTakenAtReadings.push_back(blocksTaken);
        blocksHeldAtReadings.push_back(blocksHeld);
        if (m_availableReadingsUsed == availableMemoryReadings.size()) return 0;
        return availableMemoryReadings[m_availableReadingsUsed++];
    }
    // A block is marked as unwritten when handed out; the engine must overwrite it with zeros
    // before it is freed. Blocks are given back from several threads at once, as the real heap
    // allows.
    std::byte* AllocateMemoryBlock() override {
        const std::lock_guard<std::mutex> lock(m_memoryMutex.mutex);
        if (blocksTaken == blocksAvailable) return nullptr;
        ++blocksTaken;
        mostBlocksHeld = std::max(mostBlocksHeld, ++blocksHeld);
        std::byte* block = m_block.data();
        if (blocksOfTheirOwn) {
            std::vector<std::byte> owned(kMemoryBlockSize);
            block = owned.data();
            m_ownBlocks[block] = std::move(owned);
        }
        std::memset(block, kUnwritten, kMemoryBlockSize);
        return block;
    }
    void FreeMemoryBlock(std::byte* block) override {
        const std::lock_guard<std::mutex> lock(m_memoryMutex.mutex);
        givingBackThreads.insert(::GetCurrentThreadId());
        const auto owned = m_ownBlocks.find(block);
        const bool known = blocksOfTheirOwn ? owned != m_ownBlocks.end() : block == m_block.data();
        if (!known) return;  // never handed out, or given back twice: stays held
        --blocksHeld;
        const bool zeroed = block[0] == std::byte{0} && std::memcmp(block, block + 1, kMemoryBlockSize - 1) == 0;
        if (!zeroed) ++unwrittenBlocksFreed;
        if (blocksOfTheirOwn) m_ownBlocks.erase(owned);
    }
    unsigned ProcessorCount() override { return processors; }

    // The desktop's shell appears this long after a launcher is asked for; kNever: not at all.
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t desktopShellAppearsAfterMs = 0;
    std::vector<DWORD> launcherWaits;  // the wait allowed by each request for a launcher
    // The shell is lost (Explorer restarts) at this launch, counted from 1 over the whole run, and
    // every launch through a launcher reached before then fails so; 0: never.
    std::size_t shellLostAtLaunch = 0;
    // Once lost, whether the shell can be reached again (a new Explorer) for a new launcher.
    bool shellComesBack = false;
    std::size_t launchesTried = 0;

    // Waits on the fake clock, as the real one waits for Explorer, until the shell appears or the
    // wait is over.
    std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD waitMs) override {
        launcherWaits.push_back(waitMs);
        const bool lost = ShellLost();
        if (desktopShellAppearsAfterMs > waitMs || (lost && !shellComesBack)) {
            now += waitMs;
            return nullptr;
        }
        now += desktopShellAppearsAfterMs;
        return std::make_unique<Launcher>(*this, lost);
    }

    // Power plans: the plans this PC has (GUID -> name, "" when the name cannot be read), the active
    // one ("" with plansReadable false: it cannot be read, as under Wine).
    std::map<std::string, std::string> powerPlans;
    std::string activePowerPlan;
    bool plansReadable = true;
    bool plansListable = true;
    bool refusesPlanSwitch = false;         // Windows refuses every switch
    std::vector<std::string> planSwitches;  // each plan made active, in order

    std::string ActivePowerPlan() override { return plansReadable ? activePowerPlan : std::string(); }
    bool SetActivePowerPlan(const std::string& guid) override {
        beforeChange(guid);
        if (refusesPlanSwitch || !powerPlans.count(guid)) return false;
        activePowerPlan = guid;
        planSwitches.push_back(guid);
        return true;
    }
    std::optional<bool> PowerPlanExists(const std::string& guid) override {
        if (!plansListable) return std::nullopt;
        return powerPlans.count(guid) > 0;
    }
    std::string PowerPlanName(const std::string& guid) override {
        const auto found = powerPlans.find(guid);
        return found == powerPlans.end() ? std::string() : found->second;
    }

    std::uint64_t TickCount() override { return now; }
    void Pause(DWORD milliseconds) override {
        pauses.push_back(milliseconds);
        now += milliseconds;
    }

private:
    bool ShellLost() const { return shellLostAtLaunch != 0 && launchesTried >= shellLostAtLaunch; }
    void CountServiceCall() {
        if (!m_connectionOpen) ++serviceConnections;
    }

    class PriorityHandle final : public IProcessPriority {
    public:
        PriorityHandle(FakeSystemControl& system, FakeProcess& process)
            : m_system(system),
              m_process(process),
              m_path(process.idTakenBy.empty() ? process.info.path : process.idTakenBy) {}
        const std::string& ImagePath() const override { return m_path; }
        DWORD PriorityClass() override { return m_process.classReadable ? m_process.priorityClass : 0; }
        std::uint64_t StartTime() override { return m_process.startTime; }
        bool SetPriorityClass(DWORD priorityClass) override {
            static constexpr DWORD kValidClasses[] = {IDLE_PRIORITY_CLASS,   BELOW_NORMAL_PRIORITY_CLASS,
                                                      NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS,
                                                      HIGH_PRIORITY_CLASS,   REALTIME_PRIORITY_CLASS};
            m_system.beforeChange(m_process.info.path);
            if (std::count(std::begin(kValidClasses), std::end(kValidClasses), priorityClass) == 0) return false;
            m_process.priorityClass = priorityClass;
            return true;
        }

    private:
        FakeSystemControl& m_system;
        FakeProcess& m_process;
        std::string m_path;
    };

    class Launcher final : public IProgramLauncher {
    public:
        // reachedAfterLoss: reached once the first shell was lost, from the shell that came back.
        Launcher(FakeSystemControl& system, bool reachedAfterLoss)
            : m_system(system), m_reachedAfterLoss(reachedAfterLoss) {}
        LaunchResult Launch(const std::string& path) override {
            ++m_system.launchesTried;
            if (m_system.ShellLost() && !m_reachedAfterLoss) return LaunchResult::ShellLost;
            m_system.beforeChange(path);
            if (std::count(m_system.launchFails.begin(), m_system.launchFails.end(), path) != 0) {
                return LaunchResult::Refused;
            }
            m_system.launched.push_back(path);
            return LaunchResult::Launched;
        }

    private:
        FakeSystemControl& m_system;
        bool m_reachedAfterLoss;
    };

    static constexpr int kUnwritten = 0xCD;
    bool m_connectionOpen = false;
    std::size_t m_availableReadingsUsed = 0;
    std::vector<std::byte> m_block = std::vector<std::byte>(kMemoryBlockSize);
    std::map<std::byte*, std::vector<std::byte>> m_ownBlocks;
    // A fake is copied whole by some tests; each copy has a lock of its own.
    struct OwnMutex {
        OwnMutex() = default;
        OwnMutex(const OwnMutex&) {}
        OwnMutex& operator=(const OwnMutex&) { return *this; }
        std::mutex mutex;
    } m_memoryMutex;
};
