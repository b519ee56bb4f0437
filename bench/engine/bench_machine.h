#pragma once
// A machine of a chosen size under Wine for the engine benchmark: fixture services (the listed ones
// running, the rest installed and stopped), copies of the dummy program (some to end, some to raise,
// the rest idle) in the program folder, and waits for the state a boost and a restore leave behind.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

struct MachineSize {
    int installedServices = 0;  // every Win32 service counted; 0 adds none beside the listed ones
    int listedServices = 0;
    int runningProcesses = 0;  // every process counted; 0 adds no idle programs
    int endedPrograms = 0;
    int raisedPrograms = 0;
};

// The names and files every way of boosting uses: the listed services share a prefix, the programs
// to end and to raise have file names of their own.
inline constexpr const char* kListedServicePrefix = "TarveloBenchSvc";
inline constexpr const char* kEndedProgram = "end_me.exe";
inline constexpr const char* kRaisedProgram = "raise_me.exe";

class BenchMachine {
public:
    BenchMachine(const TestFolder& folder, const MachineSize& size);
    ~BenchMachine();
    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

    const MachineSize& Size() const { return m_size; }
    std::vector<std::string> ListedServices() const;
    const std::string& EndedPath() const { return m_endedPath; }
    const std::string& RaisedPath() const { return m_raisedPath; }

    // Counted now: Win32 services in any state, running processes.
    static int InstalledServices();
    static int RunningProcesses();

    // After a boost: every listed service stopped and no program to end left running.
    bool WaitBoosted() const;
    // After a restore: every listed service running, every ended program back, and the raised
    // ones at the normal class again (set by hand, and reported, when the restore left them high).
    bool WaitRestored() const;
    // Ends the relaunched programs again, for one more way of launching them.
    bool EndRelaunched() const;

private:
    MachineSize m_size;
    std::string m_folder;
    std::string m_endedPath;
    std::string m_raisedPath;
    std::vector<std::unique_ptr<TestService>> m_services;
};
