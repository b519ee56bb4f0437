#pragma once
// Everything the boost and restore ask of the system, kept narrow so that it can be replaced:
// Win32SystemControl in the program and in the tests under Wine, a fake in the tests that need what
// Wine cannot show (a service that will not stop, a critical process, a machine of 8 GiB).
// Failures come back as false, 0 or an empty result, never as an error code.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One installed Win32 service, in the order the service control manager lists them.
struct ServiceInfo {
    std::string name;         // the key name that stop and start requests and the state file use
    std::string displayName;  // the name shown to users
    std::string binaryPath;   // the configured command line; "" when the configuration cannot be read
};

// One running process, in the order the process snapshot lists them.
struct ProcessInfo {
    DWORD id = 0;
    std::string fileName;  // the executable's file name as the snapshot reports it
    std::string path;      // full path of the first module (the executable); "" without a module list
};

inline constexpr DWORD kHighPriorityClass = HIGH_PRIORITY_CLASS;
inline constexpr std::size_t kMemoryBlockSize = 1024 * 1024;

class ISystemControl {
public:
    // All Win32 services, running or not, drivers left out; empty when the listing cannot be had.
    virtual std::vector<ServiceInfo> EnumerateServices() = 0;
    // Asks a service that is not stopped to stop; true when it took the request. Returns at once,
    // without waiting for the service to get there.
    virtual bool StopActiveService(const std::string& name) = 0;
    // Sends a start request to a service that is stopped; true when it was accepted.
    virtual bool StartStoppedService(const std::string& name) = 0;

    // The process snapshot; empty when no snapshot can be taken.
    virtual std::vector<ProcessInfo> EnumerateProcesses() = 0;
    virtual DWORD CurrentProcessId() = 0;
    // True when Windows marks the process critical: ending it halts the machine.
    virtual bool IsProcessCritical(DWORD processId) = 0;
    // Ends a process; true when it was ended. Nothing waits for it to go away.
    virtual bool EndProcess(DWORD processId) = 0;
    // The process's priority class, or 0 when it cannot be read.
    virtual DWORD GetPriorityClass(DWORD processId) = 0;
    virtual bool SetPriorityClass(DWORD processId, DWORD priorityClass) = 0;
    // A string ("ProductName", "CompanyName") of an executable's version resource, or "".
    virtual std::string FileVersionString(const std::string& key, const std::string& filePath) = 0;

    // Total physical memory in bytes; 0 when it cannot be read.
    virtual std::uint64_t TotalPhysicalMemory() = 0;
    // A block of kMemoryBlockSize bytes from the heap, or null when the heap gives out.
    virtual std::byte* AllocateMemoryBlock() = 0;
    virtual void FreeMemoryBlock(std::byte* block) = 0;

    // Starts a program by its path, as the desktop user; the outcome is not reported.
    virtual void LaunchProgram(const std::string& path) = 0;

protected:
    ~ISystemControl() = default;
};
