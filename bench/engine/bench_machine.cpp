/*
 * Builds the bench machine: copies of the dummy program, fixture services and running processes
 * until the counts in MachineSize are met, then waits for the state that a boost or a restore
 * should leave. Installed services and running processes are counted across the whole machine, so
 * the constructor adds only what is missing beyond what already exists. The services are kept in
 * m_services for the machine's life, and the destructor ends the processes started from the
 * folder.
 */
#include "bench/engine/bench_machine.h"

#include <winsvc.h>
#include <tlhelp32.h>

#include <algorithm>

#include "app/handles.h"
#include "lists/list_syntax.h"

namespace {

constexpr const char* kIdleServicePrefix = "TarveloBenchIdle";
constexpr const char* kIdleProgram = "idle_me.exe";
// Every wait here gives up after 60000 ms and then returns false.
constexpr DWORD kSettleTimeoutMs = 60000;

bool AllServicesIn(const std::vector<std::string>& names, DWORD state) {
    return std::all_of(names.begin(), names.end(),
                       [state](const std::string& name) { return ServiceState(name) == state; });
}

// Starts count copies of path and waits until they all run.
bool StartPrograms(const std::string& path, int count) {
    // Counted before starting, so copies already running do not satisfy the wait; it waits for
    // exactly before + count, so one copy that exits makes it run out.
    const std::size_t before = ProcessesOf(path).size();
    for (int i = 0; i < count; ++i) StartProgram(path);
    return WaitUntil([&] { return ProcessesOf(path).size() == before + count; }, kSettleTimeoutMs);
}

std::vector<std::string> InstalledServiceNames() {
    std::vector<std::string> names;
    const unique_schandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    DWORD needed = 0;
    DWORD count = 0;
    ::EnumServicesStatusA(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, nullptr);
    std::vector<char> buffer(needed);
    auto* entries = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
    if (!::EnumServicesStatusA(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, entries, needed, &needed, &count,
                               nullptr)) {
        return names;
    }
    for (DWORD i = 0; i < count; ++i) names.emplace_back(entries[i].lpServiceName);
    return names;
}

// Idle services a benchmark that was stopped midway left installed: counted as the machine's own,
// they would make the fixture machine as large as the last one built.
void RemoveLeftIdleServices() {
    for (const std::string& name : InstalledServiceNames()) {
        // Only names that begin with the idle prefix are removed; the listed services use a
        // different prefix.
        if (name.rfind(kIdleServicePrefix, 0) == 0) RemoveService(name);
    }
}

}  // namespace

BenchMachine::BenchMachine(const TestFolder& folder, const MachineSize& size)
    : m_size(size),
      m_folder(folder.Path()),
      m_endedPath(folder.File(kEndedProgram)),
      m_raisedPath(folder.File(kRaisedProgram)) {
    // All three files are copies of one dummy executable, told apart only by path; FALSE lets a
    // copy left from an earlier run be overwritten.
    for (const std::string& copy : {m_endedPath, m_raisedPath, folder.File(kIdleProgram)}) {
        ::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), copy.c_str(), FALSE);
    }
    // Left idle services are removed before counting, so the missing figure below counts only the
    // machine's own services plus the listed ones.
    RemoveLeftIdleServices();
    for (int i = 0; i < size.listedServices; ++i) {
        m_services.push_back(std::make_unique<TestService>(kListedServicePrefix + std::to_string(i), true));
    }
    // missing is counted once, after the listed services were added; for example, 40 wanted with
    // 30 installed adds 10 idle ones, and a figure of zero or less adds none.
    for (int i = 0, missing = size.installedServices - InstalledServices(); i < missing; ++i) {
        m_services.push_back(std::make_unique<TestService>(kIdleServicePrefix + std::to_string(i), false));
    }
    StartPrograms(m_endedPath, size.endedPrograms);
    StartPrograms(m_raisedPath, size.raisedPrograms);
    // The running count is taken after the copies to end and to raise have started, so they count
    // toward the total; for example, 100 wanted with 85 running starts 15 idle copies.
    if (size.runningProcesses > 0) StartPrograms(folder.File(kIdleProgram), size.runningProcesses - RunningProcesses());
}

BenchMachine::~BenchMachine() {
    EndProcessesIn(m_folder);
}

std::vector<std::string> BenchMachine::ListedServices() const {
    std::vector<std::string> names;
    // The names are rebuilt from the prefix and index, the same way the constructor made them.
    for (int i = 0; i < m_size.listedServices; ++i) names.push_back(kListedServicePrefix + std::to_string(i));
    return names;
}

int BenchMachine::InstalledServices() {
    return static_cast<int>(InstalledServiceNames().size());
}

int BenchMachine::RunningProcesses() {
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        ++count;
    }
    return count;
}

bool BenchMachine::WaitBoosted() const {
    const std::vector<std::string> services = ListedServices();
    // Boosted means that no copy to end still runs and every listed service reports stopped.
    return WaitUntil([&] { return ProcessesOf(m_endedPath).empty() && AllServicesIn(services, SERVICE_STOPPED); },
                     kSettleTimeoutMs);
}

bool BenchMachine::WaitRestored() const {
    const std::vector<std::string> services = ListedServices();
    const bool back = WaitUntil(
        [&] {
            return ProcessesOf(m_endedPath).size() == std::size_t(m_size.endedPrograms) &&
                   AllServicesIn(services, SERVICE_RUNNING);
        },
        kSettleTimeoutMs);
    // Raised copies are checked once, after the wait; any not at the normal class is set back, so
    // the next round starts from normal, and the restore is reported as failed.
    bool normal = true;
    for (DWORD id : ProcessesOf(m_raisedPath)) {
        const unique_handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION, FALSE, id));
        if (process && ::GetPriorityClass(process.get()) != NORMAL_PRIORITY_CLASS) {
            normal = false;
            ::SetPriorityClass(process.get(), NORMAL_PRIORITY_CLASS);
        }
    }
    return back && normal;
}

bool BenchMachine::EndRelaunched() const {
    Win32SystemControl system;
    for (const ProcessWithPath& process : ProcessesWithPaths()) {
        // Paths are compared in lower case, so a relaunch reported with a different case still
        // matches.
        if (LowerCase(process.path) == LowerCase(m_endedPath)) system.EndProcess(process.id, process.path);
    }
    return WaitUntil([&] { return ProcessesOf(m_endedPath).empty(); }, kSettleTimeoutMs);
}
