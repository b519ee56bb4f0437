// Times a boost and a restore under Wine against real fixture services and dummy programs, phase
// by phase, and sets the memory phase's throughput beside a plain memset of the same amount in the
// same run. Prints every round and the medians. Usage: engine_bench [rounds] [services] [programs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr std::uint64_t kMachineMemory = 1024ull * 1024 * 1024;  // 0.1 of it: 102 blocks
constexpr double kMemoryShare = 0.1;
constexpr int kRaisedPrograms = 10;
constexpr DWORD kSettleTimeoutMs = 60000;

double Now() {
    LARGE_INTEGER counter, frequency;
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Keeps when each line arrived, so the phases can be timed from their header and closing lines.
class TimingLogSink final : public ILogSink {
public:
    void AddLogLine(const std::string& text, bool) override { m_lines.push_back({text, Now()}); }
    std::string LookupText(const std::string& key) const override { return TestText(key); }
    // Seconds from the first line equal to from (at or after the last search) to the next line to.
    double Between(const std::string& from, const std::string& to) {
        const auto start = std::find_if(m_lines.begin() + m_next, m_lines.end(), [&](auto& l) { return l.text == from; });
        const auto end = std::find_if(start, m_lines.end(), [&](auto& l) { return l.text == to; });
        if (end == m_lines.end()) return -1;
        m_next = end - m_lines.begin();
        return end->time - start->time;
    }

private:
    struct Line {
        std::string text;
        double time;
    };
    std::vector<Line> m_lines;
    std::ptrdiff_t m_next = 0;
};

// A plain memset of bytes of fresh memory, first touch included as in the memory phase; seconds.
double PlainMemset(std::size_t bytes) {
    void* memory = ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!memory) return -1;
    const double start = Now();
    std::memset(memory, 0, bytes);
    const double seconds = Now() - start;
    ::VirtualFree(memory, 0, MEM_RELEASE);
    return seconds;
}

enum Figure { kServices, kEnding, kMemory, kPriority, kBoostTotal, kStart, kLaunch, kRestorePriority,
              kRestoreTotal, kMemoryRatio, kFromShell, kFigureCount };
constexpr const char* kFigureNames[kFigureCount] = {
    "boost: services (s)", "boost: ending (s)",   "boost: memory (s)",     "boost: priority (s)",
    "boost: whole (s)",    "restore: services (s)", "restore: programs (s)", "restore: priorities (s)",
    "restore: whole (s)",  "memory phase / plain memset throughput",
    "programs relaunched by the desktop shell"};

bool RunRound(int serviceCount, int programCount, double (&figures)[kFigureCount]) {
    TestFolder folder;
    const std::string settings = TestSettings(folder, "0.1");
    const std::string endMe = folder.File("end_me.exe");
    const std::string raiseMe = folder.File("raise_me.exe");
    for (const std::string& copy : {endMe, raiseMe}) {
        if (!::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), copy.c_str(), FALSE)) return false;
    }
    std::vector<std::unique_ptr<TestService>> services;
    for (int i = 0; i < serviceCount; ++i) {
        services.push_back(std::make_unique<TestService>("TarveloBenchSvc" + std::to_string(i), true));
    }
    for (int i = 0; i < programCount; ++i) StartProgram(endMe);
    for (int i = 0; i < kRaisedPrograms; ++i) StartProgram(raiseMe);
    WaitUntil([&] { return ProcessesOf(endMe).size() == std::size_t(programCount); }, kSettleTimeoutMs);

    folder.Write("services.lst", "TarveloBenchSvc*,*,*\r\n");
    folder.Write("process.lst", "end_me.exe,\"" + folder.Path() + "\\*\",*,*\r\n");
    folder.Write("process_highPriority.lst", "raise_me.exe,*,*,*\r\n");

    SmallMachine system(kMachineMemory);
    TimingLogSink boostLog;
    BoostLists lists;
    const double boostStart = Now();
    RunBoostPhases(system, boostLog, lists, folder.Path(), settings);
    figures[kBoostTotal] = Now() - boostStart;
    figures[kServices] = boostLog.Between("LNG4", "LNG5");
    figures[kEnding] = boostLog.Between("LNG14", "LNG15");
    figures[kMemory] = boostLog.Between("LNG25", "LNG26 100%");
    figures[kPriority] = boostLog.Between("LNG14", "LNG36");
    figures[kMemoryRatio] = PlainMemset(static_cast<std::size_t>(kMachineMemory * kMemoryShare)) / figures[kMemory];

    // Not timed: the stop requests and ends take effect after the boost returns.
    WaitUntil([&] { return ProcessesOf(endMe).empty(); }, kSettleTimeoutMs);
    WaitUntil([&] {
        return std::all_of(services.begin(), services.end(),
                           [](auto& s) { return ServiceState(s->Name()) == SERVICE_STOPPED; });
    }, kSettleTimeoutMs);

    TimingLogSink restoreLog;
    const double restoreStart = Now();
    RunRestorePhases(system, restoreLog, folder.Path());
    figures[kRestoreTotal] = Now() - restoreStart;
    figures[kStart] = restoreLog.Between("LNG4", "LNG12");
    figures[kLaunch] = restoreLog.Between("LNG14", "LNG17");
    figures[kRestorePriority] = restoreLog.Between("LNG14", "LNG38");

    const bool restored = WaitUntil([&] { return ProcessesOf(endMe).size() == std::size_t(programCount); },
                                    kSettleTimeoutMs);
    // The others came back through the ShellExecuteExA fallback, as children of this process.
    const std::vector<DWORD> relaunched = ProcessesOf(endMe);
    figures[kFromShell] = static_cast<double>(std::count_if(relaunched.begin(), relaunched.end(), [](DWORD id) {
        return ParentOf(id) != ::GetCurrentProcessId();
    }));
    EndProcessesIn(folder.Path());
    return restored;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int serviceCount = argc > 2 ? std::atoi(argv[2]) : 20;
    const int programCount = argc > 3 ? std::atoi(argv[3]) : 50;
    std::printf("engine benchmark: %d services, %d programs ended and %d raised, memory phase 0.1 of %llu MiB\n",
                serviceCount, programCount, kRaisedPrograms, kMachineMemory >> 20);
    std::vector<double> series[kFigureCount];
    for (int round = 1; round <= rounds; ++round) {
        double figures[kFigureCount] = {};
        const bool restored = RunRound(serviceCount, programCount, figures);
        std::printf("round %d%s:", round, restored ? "" : " (not every program came back)");
        for (int f = 0; f < kFigureCount; ++f) {
            std::printf(" %.3f", figures[f]);
            series[f].push_back(figures[f]);
        }
        std::printf("\n");
    }
    std::printf("medians of %d rounds:\n", rounds);
    for (int f = 0; f < kFigureCount; ++f) std::printf("  %-40s %.3f\n", kFigureNames[f], Median(series[f]));
    std::fflush(stdout);
    return 0;
}
