#pragma once
// A system of services, processes and memory held in plain records, for what Wine cannot produce:
// a service that refuses to stop, a process that cannot be opened or is critical, a realtime
// class, no snapshot, a machine of 8 GiB, a heap that gives out. It behaves like the real calls
// (a stop request to a stopped service fails, SetPriorityClass refuses an invalid class) and
// records what the engine asked of it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/system_control.h"

struct FakeService {
    ServiceInfo info;
    bool running = true;
    bool refusesStop = false;
};

struct FakeProcess {
    ProcessInfo info;
    std::string productName;
    std::string companyName;
    DWORD priorityClass = NORMAL_PRIORITY_CLASS;
    bool canOpen = true;
    bool classReadable = true;
    bool critical = false;
    bool running = true;
};

class FakeSystemControl final : public ISystemControl {
public:
    std::vector<FakeService> services;
    std::vector<FakeProcess> processes;
    bool snapshotFails = false;
    DWORD ownProcessId = 4242;
    std::uint64_t totalMemory = 0;
    std::uint32_t blocksAvailable = std::numeric_limits<std::uint32_t>::max();  // then the heap gives out

    // What the engine did.
    std::vector<std::string> startRequests;
    std::vector<std::string> launched;
    std::uint32_t blocksTaken = 0;
    std::uint32_t blocksHeld = 0;
    std::uint32_t mostBlocksHeld = 0;
    std::uint32_t unwrittenBlocksFreed = 0;

    FakeService* FindService(const std::string& name) {
        auto found = std::find_if(services.begin(), services.end(), [&](auto& s) { return s.info.name == name; });
        return found == services.end() ? nullptr : &*found;
    }
    FakeProcess* FindProcess(DWORD id) {
        auto found =
            std::find_if(processes.begin(), processes.end(), [&](auto& p) { return p.running && p.info.id == id; });
        return found == processes.end() ? nullptr : &*found;
    }

    std::vector<ServiceInfo> EnumerateServices() override {
        std::vector<ServiceInfo> infos;
        for (const FakeService& service : services) infos.push_back(service.info);
        return infos;
    }
    bool StopActiveService(const std::string& name) override {
        FakeService* service = FindService(name);
        if (!service || !service->running || service->refusesStop) return false;
        service->running = false;
        return true;
    }
    bool StartStoppedService(const std::string& name) override {
        startRequests.push_back(name);
        FakeService* service = FindService(name);
        if (!service || service->running) return false;
        service->running = true;
        return true;
    }

    std::vector<ProcessInfo> EnumerateProcesses() override {
        std::vector<ProcessInfo> infos;
        if (snapshotFails) return infos;
        for (const FakeProcess& process : processes) {
            if (process.running) infos.push_back(process.info);
        }
        return infos;
    }
    DWORD CurrentProcessId() override { return ownProcessId; }
    bool IsProcessCritical(DWORD id) override {
        const FakeProcess* process = FindProcess(id);
        return process && process->critical;
    }
    bool EndProcess(DWORD id) override {
        FakeProcess* process = FindProcess(id);
        if (!process || !process->canOpen) return false;
        process->running = false;
        return true;
    }
    DWORD GetPriorityClass(DWORD id) override {
        const FakeProcess* process = FindProcess(id);
        return process && process->canOpen && process->classReadable ? process->priorityClass : 0;
    }
    bool SetPriorityClass(DWORD id, DWORD priorityClass) override {
        static constexpr DWORD kValidClasses[] = {IDLE_PRIORITY_CLASS,   BELOW_NORMAL_PRIORITY_CLASS,
                                                  NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS,
                                                  HIGH_PRIORITY_CLASS,   REALTIME_PRIORITY_CLASS};
        FakeProcess* process = FindProcess(id);
        if (!process || !process->canOpen ||
            std::count(std::begin(kValidClasses), std::end(kValidClasses), priorityClass) == 0) {
            return false;
        }
        process->priorityClass = priorityClass;
        return true;
    }
    std::string FileVersionString(const std::string& key, const std::string& path) override {
        for (const FakeProcess& process : processes) {
            if (!path.empty() && process.info.path == path) {
                return key == "ProductName" ? process.productName : key == "CompanyName" ? process.companyName : "";
            }
        }
        return {};
    }

    std::uint64_t TotalPhysicalMemory() override { return totalMemory; }
    // Every block is the same scratch buffer, marked as unwritten when handed out; the engine
    // must overwrite it with zeros before it is freed. So a machine of 8 GiB costs 1 MiB here.
    std::byte* AllocateMemoryBlock() override {
        if (blocksTaken == blocksAvailable) return nullptr;
        ++blocksTaken;
        mostBlocksHeld = std::max(mostBlocksHeld, ++blocksHeld);
        std::memset(m_block.data(), kUnwritten, m_block.size());
        return m_block.data();
    }
    void FreeMemoryBlock(std::byte* block) override {
        --blocksHeld;
        const bool zeroed = block == m_block.data() && m_block.front() == std::byte{0} &&
                            std::memcmp(m_block.data(), m_block.data() + 1, m_block.size() - 1) == 0;
        if (!zeroed) ++unwrittenBlocksFreed;
    }

    void LaunchProgram(const std::string& path) override { launched.push_back(path); }

private:
    static constexpr int kUnwritten = 0xCD;
    std::vector<std::byte> m_block = std::vector<std::byte>(kMemoryBlockSize);
};
