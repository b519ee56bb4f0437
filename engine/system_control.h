#pragma once
// Everything the boost and restore ask of the system, kept narrow so that it can be replaced:
// Win32SystemControl in the program and in the tests under Wine, a fake in the tests that need what
// Wine cannot show (a service that will not stop, a critical process, a machine of 8 GiB).
// Failures come back as false, 0 or an empty result; only a stop request carries its error code.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One Win32 service that is not stopped, in the order the service control manager lists them.
// Its configured command line is read apart (ServiceBinaryPath), only for the services a pattern
// needs it of.
struct ServiceInfo {
    std::string name;         // the key name that stop and start requests and the state file use
    std::string displayName;  // the name shown to users
};

// One running process, in the order the process snapshot lists them.
struct ProcessInfo {
    DWORD id = 0;
    std::string fileName;  // the executable's file name as the snapshot reports it
    // The full path of the executable when whoever listed the process had it at no cost ("" when it
    // cannot be read). A snapshot has not: reading it costs a call per process, so ProcessImagePath
    // reads it only for the processes a pattern or a record needs it of.
    std::optional<std::string> path;
};

// What the restore needs to know of a recorded service before it starts it again.
enum class ServiceCondition {
    Missing,      // not installed (any more), or it cannot be queried
    Stopped,      // can be started
    StopPending,  // still finishing its work after a stop request
    Active,       // running, starting, pausing or paused: nothing to start
};
struct ServiceStatus {
    ServiceCondition condition = ServiceCondition::Missing;
    DWORD waitHintMs = 0;  // the service's own estimate of its next step while it is pending
};

inline constexpr DWORD kHighPriorityClass = HIGH_PRIORITY_CLASS;
inline constexpr std::size_t kMemoryBlockSize = 1024 * 1024;

// One process opened once for its priority class. Its path is read on the handle the class is read
// and set on: between a snapshot and the change the process may have gone and its id been given to
// another program, and only the path read on that handle tells which program the class reaches.
class IProcessPriority {
public:
    virtual ~IProcessPriority() = default;
    // The full path of the process's executable; "" when it cannot be read.
    virtual const std::string& ImagePath() const = 0;
    // The process's priority class, or 0 when it cannot be read.
    virtual DWORD PriorityClass() = 0;
    // When the process was created (FILETIME units), or 0 when it cannot be read. With the id it
    // names one process for good: an id passes to another process once this one has gone.
    virtual std::uint64_t StartTime() = 0;
    virtual bool SetPriorityClass(DWORD priorityClass) = 0;
};

// What became of a launch.
enum class LaunchResult {
    Launched,
    Refused,    // an answer about the program itself: its file is gone, the user declined, a policy
                // blocked it, or the start failed
    ShellLost,  // the shell that was reached is gone (Explorer restarted): nothing was started
};

// Starts programs as the desktop user, for one run of launches.
class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;
    // Starts a program by its path, without any error box of the shell's own.
    virtual LaunchResult Launch(const std::string& path) = 0;
};

// The answer to a stop request: taken, or the system's error code for why not. A failed request
// may still have reached the service (a handler that answered late), so the error matters.
struct StopRequestAnswer {
    DWORD error = ERROR_SUCCESS;
    bool Taken() const { return error == ERROR_SUCCESS; }
};

class ISystemControl {
public:
    // Opens a connection to the service control manager that the service calls below share until
    // it is closed: connecting costs more than most requests. While none is open, each call
    // connects on its own. ServiceConnection opens and closes it around a phase.
    virtual void OpenServiceConnection() = 0;
    virtual void CloseServiceConnection() = 0;
    // The Win32 services that are not stopped, drivers left out; empty when the listing cannot be
    // had. A stopped service has nothing a boost could change, and on a real machine most are.
    virtual std::vector<ServiceInfo> EnumerateServices() = 0;
    // The command line the service is configured with; "" when the configuration cannot be read.
    virtual std::string ServiceBinaryPath(const std::string& name) = 0;
    // The name the service is shown by, stopped or not; "" when it cannot be read.
    virtual std::string ServiceDisplayName(const std::string& name) = 0;
    // Asks a service that is not stopped to stop. Returns at once, without waiting for the service
    // to get there.
    virtual StopRequestAnswer StopActiveService(const std::string& name) = 0;
    // Sends a start request to a service that is stopped; true when it was accepted. False for a
    // service that is not stopped, gone, disabled or that refuses to start.
    virtual bool StartStoppedService(const std::string& name) = 0;
    virtual ServiceStatus QueryServiceStatus(const std::string& name) = 0;

    // The process snapshot, paths not read; empty when no snapshot can be taken.
    virtual std::vector<ProcessInfo> EnumerateProcesses() = 0;
    // The full path of the process's executable, of any length; "" when it cannot be read.
    virtual std::string ProcessImagePath(DWORD processId) = 0;
    virtual DWORD CurrentProcessId() = 0;
    // The Windows session this program runs in: that of the desktop its tray icon is on, and so of
    // the user who asks for a boost.
    virtual DWORD CurrentSessionId() = 0;
    // The Windows session the process runs in; none when it cannot be read.
    virtual std::optional<DWORD> ProcessSessionId(DWORD processId) = 0;
    // True when Windows marks the process critical: ending it halts the machine.
    virtual bool IsProcessCritical(DWORD processId) = 0;
    // Ends the process with this id if its executable is still expectedPath: between a snapshot
    // and the end the process may have gone and its id been given to another. The check is made
    // on the handle that ends it. True when it was ended; nothing waits for it to go away.
    virtual bool EndProcess(DWORD processId, const std::string& expectedPath) = 0;
    // Opens the process with this id to read and set its class; null when it cannot be opened.
    virtual std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD processId) = 0;
    // The SID of the user the process runs as; "" when it cannot be read.
    virtual std::string ProcessUserSid(DWORD processId) = 0;
    // The SID of the user at this session's desktop; "" when it cannot be read.
    virtual std::string DesktopUserSid() = 0;
    // A SID as a person reads it ("DOMAIN\name"), or the SID when no name is found.
    virtual std::string AccountName(const std::string& sid) = 0;
    // A string ("ProductName", "CompanyName") of an executable's version resource, or "".
    virtual std::string FileVersionString(const std::string& key, const std::string& filePath) = 0;

    // Total physical memory in bytes; 0 when it cannot be read.
    virtual std::uint64_t TotalPhysicalMemory() = 0;
    // Physical memory available to programs right now, in bytes; 0 when it cannot be read.
    virtual std::uint64_t AvailablePhysicalMemory() = 0;
    // A block of kMemoryBlockSize bytes from the heap, or null when the heap gives out.
    virtual std::byte* AllocateMemoryBlock() = 0;
    // Gives a block back; called from several threads at once, each with blocks of its own.
    virtual void FreeMemoryBlock(std::byte* block) = 0;
    // The logical processors Windows runs this program on, at least 1.
    virtual unsigned ProcessorCount() = 0;

    // A launcher that has the desktop user's own shell start programs, so they run with that user's
    // rights and never with this program's. Reaching the shell is the costly part, so one launcher
    // serves a whole run. When the shell is not there yet
    // (the logon task can start this program before the desktop exists), waits for it up to
    // waitMs; null when it did not come.
    virtual std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD waitMs) = 0;

    // Power plans, each named by its GUID in registry form, lower-case and without braces
    // ("381b4222-f694-41f0-9685-ff5bb260df2e"). The active plan; "" when it cannot be read.
    virtual std::string ActivePowerPlan() = 0;
    // Makes the plan active; false when Windows refused.
    virtual bool SetActivePowerPlan(const std::string& guid) = 0;
    // Whether this PC has the plan; none when its plans cannot be listed.
    virtual std::optional<bool> PowerPlanExists(const std::string& guid) = 0;
    // The plan's name as Windows shows it; "" when it cannot be read.
    virtual std::string PowerPlanName(const std::string& guid) = 0;

    // Milliseconds on a steady clock, and a pause of the calling thread: what waiting for a
    // service to stop is measured and done with.
    virtual std::uint64_t TickCount() = 0;
    virtual void Pause(DWORD milliseconds) = 0;

protected:
    ~ISystemControl() = default;
};

// One connection to the service control manager for the service calls made while it lives.
class ServiceConnection {
public:
    explicit ServiceConnection(ISystemControl& system) : m_system(system) { m_system.OpenServiceConnection(); }
    ~ServiceConnection() { m_system.CloseServiceConnection(); }
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

private:
    ISystemControl& m_system;
};
