// Times the program's boost and restore under Wine against real fixture services and dummy
// programs, side by side with the same changes made by bare system calls from one process and by a
// batch file of net stop / taskkill (net start / start to undo), all in the same run, on machines of
// several sizes. The lists are the shipped ones with the benchmark's services and programs added
// to the user lists. Prints every round, then medians and ratios.
// Also the memory step alone at the least share of this machine's real memory: the program's way
// beside the step written block by block on one thread, and the floors of one byte a page.
// Usage: engine_bench [rounds] [fixture] [real] [scale] [memory] [priorities] [profiles]   (default: 3 rounds, the
// first four). priorities: the priority restore alone beside the bare calls it needs. profiles: a
// game's boost through a profile among twenty beside the same boost without profiles.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/engine/bare_calls.h"
#include "bench/engine/batch_file.h"
#include "bench/engine/bench_machine.h"
#include "bench/engine/stopwatch.h"
#include "app/paths.h"
#include "engine/boost_run.h"
#include "lists/profiles.h"
#include "engine/memory_phase.h"
#include "engine/process_phases.h"
#include "engine/win32_system_control.h"
#include "engine/restore_run.h"
#include "engine/session_runs.h"
#include "lists/record_details.h"
#include "lists/state_files.h"
#include "tests/engine/recording_log_sink.h"

namespace {

constexpr std::uint64_t kMachineMemory = 1024ull * 1024 * 1024;  // 0.1 of it: 102 blocks
constexpr double kMemoryShare = 0.1;
constexpr double kMillisecondsPerSecond = 1000;
constexpr DWORD kSettleTimeoutMs = 60000;

// Keeps when each line arrived, so the phases can be timed from their header and closing lines.
class TimingLogSink final : public ILogSink {
public:
    void AddLogLine(const std::string& text, bool) override { m_lines.push_back({text, Now()}); }
    std::string LookupText(const std::string& key) const override { return TestText(key); }
    // Seconds from the first line equal to from (at or after the last search) to the next line to.
    double Between(const std::string& from, const std::string& to) {
        const auto start =
            std::find_if(m_lines.begin() + m_next, m_lines.end(), [&](auto& l) { return l.text == from; });
        const auto end = std::find_if(start, m_lines.end(), [&](auto& l) { return l.text == to; });
        if (end == m_lines.end()) return -1;
        m_next = end - m_lines.begin();
        return end->time - start->time;
    }
    // Lines of one language key with arguments ("LNG8 name service").
    int Count(const std::string& key) const {
        return static_cast<int>(
            std::count_if(m_lines.begin(), m_lines.end(), [&](auto& l) { return l.text.rfind(key + " ", 0) == 0; }));
    }

private:
    struct Line {
        std::string text;
        double time;
    };
    std::vector<Line> m_lines;
    std::ptrdiff_t m_next = 0;
};

// The figures of every round by name; a table prints their medians.
class Series {
public:
    void Add(const std::string& name, double value) { m_values[name].push_back(value); }
    double Median(const std::string& name) const {
        const auto found = m_values.find(name);
        if (found == m_values.end() || found->second.empty()) return -1;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    double Last(const std::string& name) const {
        const auto found = m_values.find(name);
        return found == m_values.end() || found->second.empty() ? -1 : found->second.back();
    }

private:
    std::map<std::string, std::vector<double>> m_values;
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

// The shipped list files, with the benchmark's services and programs added to the user lists the
// way a user would: the programs to end by file name and maker, as the shipped entries are.
void WriteLists(const TestFolder& folder) {
    std::string shipped = std::string("Z:") + TARVELO_SHIPPED_DATA_DIR;
    std::replace(shipped.begin(), shipped.end(), '/', '\\');
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA((shipped + "\\*.lst").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(search, &found)) {
        ::CopyFileA((shipped + "\\" + found.cFileName).c_str(), folder.File(found.cFileName).c_str(), FALSE);
    }
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
    folder.Write("services_user.lst", std::string(kListedServicePrefix) + "*,*,*\r\n");
    folder.Write("process_user.lst", std::string(kEndedProgram) + ",*,*,Tarvelo Fixture*\r\n");
    folder.Write("process_highPriority.lst", std::string(kRaisedProgram) + ",*,*,*\r\n");
}

// Every way of boosting leaves the machine as it found it; a round whose changes or undoing went
// wrong is reported, not dropped.
struct RoundState {
    std::string unsettled;
    void Check(bool settled, const char* what) {
        if (!settled) unsettled += std::string(unsettled.empty() ? "" : ", ") + what;
    }
};

// profileName: through that profile, found afresh as the program does.
void RunProgram(const TestFolder& folder, const std::string& settings, const BenchMachine& machine, Series& series,
                RoundState& state, BoostCause cause = BoostCause::User, const char* profileName = nullptr) {
    SmallMachine system(kMachineMemory);
    TimingLogSink boostLog;
    BoostLists lists;
    const double boostStart = Now();
    std::optional<Profile> profile;
    if (profileName) {
        profile = FindProfile(folder.Path(), profileName);
        state.Check(profile.has_value(), "the profile was not found");
    }
    if (cause == BoostCause::GameStarted) {
        // As the boost worker runs a game's boost: joining the session, here an empty one.
        BoostSession session;
        const RecordOwner owner{OwnerKind::Profile, profile ? profile->name : std::string()};
        RunSessionBoost(system, boostLog, session, lists, folder.Path(), settings, cause, owner,
                        profile ? &*profile : nullptr);
    } else {
        RunBoostPhases(system, boostLog, lists, folder.Path(), settings, cause, SubjectReads::WhenNeeded, nullptr,
                       nullptr, profile ? &*profile : nullptr);
    }
    series.Add("program boost whole", Now() - boostStart);
    const double services = boostLog.Between("LNG4", "LNG5");
    const double ending = boostLog.Between("LNG14", "LNG15");
    const double memory = boostLog.Between("LNG25", "LNG26 100%");
    const double raising = boostLog.Between("LNG14", "LNG36");
    series.Add("program services", services);
    series.Add("program ending", ending);
    series.Add("program raising", raising);
    series.Add("program services+ending", services + ending);
    series.Add("program boost", services + ending + raising);
    series.Add("memory ratio", PlainMemset(static_cast<std::size_t>(kMachineMemory * kMemoryShare)) / memory);
    const MachineSize& size = machine.Size();
    state.Check(boostLog.Count("LNG8") == size.listedServices && boostLog.Count("LNG16") == size.endedPrograms &&
                    boostLog.Count("LNG37") == size.raisedPrograms,
                "the program's boost changed other things than the listed ones");
    state.Check(machine.WaitBoosted(), "after the program's boost");

    TimingLogSink restoreLog;
    const double restoreStart = Now();
    RunRestorePhases(system, restoreLog, folder.Path());
    series.Add("program restore whole", Now() - restoreStart);
    const double starting = restoreLog.Between("LNG4", "LNG12");
    const double launching = restoreLog.Between("LNG14", "LNG17");
    series.Add("program starting", starting);
    series.Add("program launching", launching);
    series.Add("program priorities", restoreLog.Between("LNG14", "LNG38"));
    series.Add("program restore", starting + launching);
    state.Check(machine.WaitRestored(), "after the program's restore");
    const std::vector<DWORD> relaunched = ProcessesOf(machine.EndedPath());
    series.Add("from the shell", static_cast<double>(std::count_if(relaunched.begin(), relaunched.end(), [](DWORD id) {
                   return ParentOf(id) != ::GetCurrentProcessId();
               })));
}

void RunBare(const BenchMachine& machine, int round, Series& series, RoundState& state) {
    BareRecord record;
    const double services = BareStopServices(kListedServicePrefix, record);
    const double ending = BareEndPrograms(kEndedProgram, record);
    const double raising = BareRaisePrograms(kRaisedProgram, record);
    series.Add("bare services", services);
    series.Add("bare ending", ending);
    series.Add("bare raising", raising);
    series.Add("bare boost", services + ending + raising);
    state.Check(machine.WaitBoosted(), "after the bare boost");

    series.Add("bare starting", BareStartServices(record));
    series.Add("bare priorities", BareRestorePriorities(record, BareCheck::StartTimeAndPath));
    // Each unelevated way launches every ended program in turn; they are ended again in between.
    constexpr std::size_t kWays = std::size(kUnelevatedLaunches);
    for (std::size_t i = 0; i < kWays; ++i) {
        const UnelevatedLaunch way = kUnelevatedLaunches[(i + round) % kWays];
        series.Add(NameOf(way), BareLaunch(way, record.endedPaths));
        state.Check(WaitUntil([&] { return ProcessesOf(machine.EndedPath()).size() == record.endedPaths.size(); },
                              kSettleTimeoutMs),
                    NameOf(way));
        if (i + 1 < kWays) state.Check(machine.EndRelaunched(), "ending the relaunched programs");
    }
    state.Check(machine.WaitRestored(), "after the bare restore");
}

void RunBatch(const TestFolder& folder, const BenchMachine& machine, Series& series, RoundState& state) {
    const std::vector<std::string> services = machine.ListedServices();
    series.Add("bat boost", RunBoostBatch(folder, services, kEndedProgram));
    state.Check(machine.WaitBoosted(), "after the .bat boost");
    const std::vector<std::string> paths(machine.Size().endedPrograms, machine.EndedPath());
    series.Add("bat restore", RunRestoreBatch(folder, services, paths));
    state.Check(machine.WaitRestored(), "after the .bat restore");
}

struct Measured {
    Series series;
    int installedServices = 0;
    int runningProcesses = 0;
    int unsettled = 0;
};

// Builds the machine, then runs each way of boosting and restoring once per round, starting with
// a different one each round so that none always comes first.
Measured Measure(const MachineSize& size, int rounds, bool withBatch) {
    Measured measured;
    TestFolder folder;
    const std::string settings = TestSettings(folder, "0.1");
    WriteLists(folder);
    const BenchMachine machine(folder, size);
    measured.installedServices = BenchMachine::InstalledServices();
    measured.runningProcesses = BenchMachine::RunningProcesses();
    const int ways = withBatch ? 3 : 2;
    for (int round = 0; round < rounds; ++round) {
        RoundState state;
        for (int i = 0; i < ways; ++i) {
            switch ((i + round) % ways) {
            case 0: RunProgram(folder, settings, machine, measured.series, state); break;
            case 1: RunBare(machine, round, measured.series, state); break;
            case 2: RunBatch(folder, machine, measured.series, state); break;
            }
        }
        measured.unsettled += !state.unsettled.empty();
        const Series& s = measured.series;
        std::printf("  round %d: boost %.3f s, bare %.3f s", round + 1, s.Last("program boost"), s.Last("bare boost"));
        if (withBatch) std::printf(", .bat %.3f s", s.Last("bat boost"));
        std::printf("; restore %.3f s, bare services %.3f s", s.Last("program restore"), s.Last("bare starting"));
        if (withBatch) std::printf(", .bat %.3f s", s.Last("bat restore"));
        std::printf("%s%s\n", state.unsettled.empty() ? "" : "; did not settle: ", state.unsettled.c_str());
        std::fflush(stdout);
    }
    return measured;
}

// Profile folders beside the program: each with 20 games, a profile.ini and an exclusion of its own.
constexpr int kProfileCount = 20;
constexpr const char* kBoostedProfile = "profile 13";  // found as the program finds it, case ignored

void WriteProfiles(const TestFolder& folder) {
    ::CreateDirectoryA(folder.File(kProfilesFolder).c_str(), nullptr);
    for (int i = 0; i < kProfileCount; ++i) {
        const std::string name = std::string(kProfilesFolder) + "\\Profile " + std::to_string(i);
        ::CreateDirectoryA(folder.File(name).c_str(), nullptr);
        std::string games;
        for (int game = 0; game < 20; ++game) games += "game" + std::to_string(game) + ".exe,D:\\Games\\*,*,*\r\n";
        folder.Write(name + "\\games.lst", games);
        folder.Write(name + "\\profile.ini", "[Profile]\r\nRaiseGame=1\r\n");
        folder.Write(name + "\\services_exclusion.lst", "NoSuchService,*,*\r\n");
    }
}

// What a game's boost reads before it changes anything, as the boost worker and the boost run read
// it: with a profile name, the profile found and the lists through it; the game lists with every
// profile's games.
void ResolveLists(const std::string& folder, const char* profileName) {
    const std::optional<Profile> profile = profileName ? FindProfile(folder, profileName) : std::nullopt;
    BoostLists lists;
    LoadProfileBoostLists(lists, folder, profile ? &*profile : nullptr);
    GameLists games;
    LoadGameLists(games, folder);
    AddProfileGames(games, folder);
}

// A boost a game set off, through a profile among twenty, against the same boost with no profiles
// folder, each as the boost worker runs it (the profile found by name, a boost joining an empty
// session): what finding the profile, every profile's games and the profile's lists add. The
// profile adds nothing to change, so both make the same changes.
void RunProfiles(int rounds) {
    const MachineSize fixture{0, 20, 0, 50, 10};
    TestFolder folder;
    const std::string settings = TestSettings(folder, "0.1");
    WriteLists(folder);
    WriteProfiles(folder);
    const BenchMachine machine(folder, fixture);
    const std::string profiles = folder.File(kProfilesFolder);
    const std::string parked = profiles + ".parked";
    const auto withoutProfiles = [&](const std::function<void()>& work) {
        ::MoveFileA(profiles.c_str(), parked.c_str());
        work();
        ::MoveFileA(parked.c_str(), profiles.c_str());
    };
    Series without;
    Series with;
    Series paired;  // each round's ratio: the two boosts of a round meet the same load
    for (int round = 0; round < rounds; ++round) {
        RoundState state;
        for (int i = 0; i < 2; ++i) {
            if ((i + round) % 2 == 0) {
                withoutProfiles(
                    [&] { RunProgram(folder, settings, machine, without, state, BoostCause::GameStarted); });
            } else {
                RunProgram(folder, settings, machine, with, state, BoostCause::GameStarted, kBoostedProfile);
            }
        }
        paired.Add("ratio", with.Last("program boost whole") / without.Last("program boost whole"));
        std::printf("  round %d: boost without profiles %.3f s, through a profile of %d %.3f s%s%s\n", round + 1,
                    without.Last("program boost whole"), kProfileCount, with.Last("program boost whole"),
                    state.unsettled.empty() ? "" : "; did not settle: ", state.unsettled.c_str());
        std::fflush(stdout);
    }
    const double plain = without.Median("program boost whole");
    const double profiled = with.Median("program boost whole");
    std::printf("  medians: without profiles %.3f s, through a profile %.3f s, ratio %.3f; the rounds' ratios: %.3f\n",
                plain, profiled, profiled / plain, paired.Median("ratio"));
    // The whole boosts differ by less than this machine's noise: what the profiles add, timed alone,
    // is the reading before the boost's first change, beside the same reading without profiles.
    Series resolving;
    for (int i = 0; i < 21; ++i) {
        withoutProfiles([&] {
            const double start = Now();
            ResolveLists(folder.Path(), nullptr);
            resolving.Add("without", Now() - start);
        });
        const double start = Now();
        ResolveLists(folder.Path(), kBoostedProfile);
        resolving.Add("with", Now() - start);
    }
    const double added = resolving.Median("with") - resolving.Median("without");
    std::printf(
        "  the lists a game's boost reads: %.2f ms through a profile of %d, %.2f ms without profiles; "
        "%.2f ms added, %.2f%% of the boost without profiles (target at most 5%%; a game joining a "
        "session reads them twice: %.2f%%)\n",
        resolving.Median("with") * kMillisecondsPerSecond, kProfileCount,
        resolving.Median("without") * kMillisecondsPerSecond, added * kMillisecondsPerSecond, added / plain * 100,
        2 * added / plain * 100);
    std::fflush(stdout);
}

// The raise phase of a boost alone, records and their details included: the listed programs raised,
// each recorded with its process id and start time. The number raised.
std::size_t RaiseAsTheBoostDoes(ISystemControl& system, const std::string& folder) {
    BoostLists lists;
    LoadBoostLists(lists, folder);
    const auto file = CreateStateFile(folder, kRaisedPriorityFile);
    const auto detailsFile = CreateStateFile(folder, DetailsFileName(kRaisedPriorityFile));
    if (!file) return 0;
    RecordKeeping details;
    details.file = detailsFile.get();
    details.owner = {OwnerKind::Manual};
    details.userSid = system.DesktopUserSid();
    SubjectReader reader(system);
    TimingLogSink log;
    return RaiseListedProcesses(system, log, lists, reader, *file, &details);
}

// The priority restore alone, of records that carry each raised process's id and start time, beside
// the bare calls that undoing them needs: each process opened by its id, its start time read to
// know it is the one raised (and its path, which the restore checks too), its class set back. The
// restore also reads its state file and the details beside it and deletes both: those calls are
// timed bare as well. Only the priority file is there, so the whole restore is this phase and the
// look for the others' files.
void RunPriorities(int rounds) {
    const MachineSize fixture{0, 0, 0, 0, 10};
    TestFolder folder;
    const BenchMachine machine(folder, fixture);
    folder.Write(kHighPriorityFile, std::string(kRaisedProgram) + ",*,*,*\r\n");
    const std::vector<std::string> stateFiles = {folder.File(kRaisedPriorityFile),
                                                 folder.File(DetailsFileName(kRaisedPriorityFile))};
    Win32SystemControl system;
    Series series;
    const auto program = [&](RoundState& state) {
        state.Check(RaiseAsTheBoostDoes(system, folder.Path()) == std::size_t(fixture.raisedPrograms),
                    "the program's raise");
        std::vector<std::string> written;
        for (const std::string& path : stateFiles) written.push_back(folder.Read(FileNameFromPath(path)));
        TimingLogSink log;
        const double start = Now();
        RunRestorePhases(system, log, folder.Path());
        series.Add("program whole", Now() - start);
        series.Add("program phase", log.Between("LNG14", "LNG38"));
        state.Check(log.Count("LNG39") == fixture.raisedPrograms && machine.WaitRestored(), "the program's restore");
        // The same files again, for the bare reading and deleting of them.
        for (std::size_t i = 0; i < stateFiles.size(); ++i) folder.Write(FileNameFromPath(stateFiles[i]), written[i]);
        series.Add("bare files", BareReadAndDelete(stateFiles));
        state.Check(!folder.Exists(kRaisedPriorityFile), "the bare deleting");
    };
    const auto bare = [&](BareCheck check, const char* name, RoundState& state) {
        BareRecord record;
        BareRaisePrograms(kRaisedProgram, record);
        series.Add(name, BareRestorePriorities(record, check));
        state.Check(record.raised.size() == std::size_t(fixture.raisedPrograms) && machine.WaitRestored(), name);
    };
    for (int round = 0; round < rounds; ++round) {
        RoundState state;
        for (int i = 0; i < 3; ++i) {
            switch ((i + round) % 3) {
            case 0: program(state); break;
            case 1: bare(BareCheck::StartTime, "bare start time", state); break;
            case 2: bare(BareCheck::StartTimeAndPath, "bare start time and path", state); break;
            }
        }
        std::printf(
            "  round %d: restore %.2f ms (its phase %.2f ms), bare calls %.2f ms (with the path %.2f ms), "
            "files %.2f ms%s%s\n",
            round + 1, series.Last("program whole") * kMillisecondsPerSecond,
            series.Last("program phase") * kMillisecondsPerSecond,
            series.Last("bare start time") * kMillisecondsPerSecond,
            series.Last("bare start time and path") * kMillisecondsPerSecond,
            series.Last("bare files") * kMillisecondsPerSecond,
            state.unsettled.empty() ? "" : "; did not settle: ", state.unsettled.c_str());
        std::fflush(stdout);
    }
    const double whole = series.Median("program whole");
    const double phase = series.Median("program phase");
    const double calls = series.Median("bare start time");
    const double withPath = series.Median("bare start time and path");
    const double files = series.Median("bare files");
    std::printf("\npriority restore of %d raised programs: medians of %d\n", fixture.raisedPrograms, rounds);
    const auto row = [](const char* label, double value) {
        std::printf("  %-68s %8.3f ms\n", label, value * kMillisecondsPerSecond);
    };
    row("the restore, whole run", whole);
    row("the restore's priority phase, its header to its closing line", phase);
    row("bare: OpenProcess, GetProcessTimes, SetPriorityClass", calls);
    row("bare: the same and QueryFullProcessImageName (the path checked too)", withPath);
    row("bare: reading the state file and its details, deleting both", files);
    std::printf("  the restore / the bare calls it needs (path and files included): %.2f (target at most 1.5)\n",
                whole / (withPath + files));
    std::printf("  the restore / the process calls alone: %.2f; its phase: %.2f\n", whole / calls, phase / calls);
    std::fflush(stdout);
}

// The floor for the restore's launches: the way the restore starts programs, made by bare calls.
constexpr UnelevatedLaunch kRestoreLaunch = UnelevatedLaunch::DesktopShellOnce;

void PrintRow(const char* label, double program, double bare, double batch = -1) {
    std::printf("  %-34s %9.3f", label, program);
    if (bare >= 0) {
        std::printf(" %11.3f %7.2f", bare, program / bare);
    } else {
        std::printf(" %11s %7s", "", "");
    }
    if (batch >= 0) std::printf(" %9.3f %10.1f", batch, batch / program);
    std::printf("\n");
}

void PrintComparison(const char* title, const MachineSize& size, const Measured& measured, int rounds) {
    const Series& s = measured.series;
    std::printf("\n%s: %d services installed (%d listed), %d processes running (%d ended, %d raised); medians of %d\n",
                title, measured.installedServices, size.listedServices, measured.runningProcesses, size.endedPrograms,
                size.raisedPrograms, rounds);
    std::printf("  %-34s %9s %11s %7s %9s %10s\n", "seconds", "Tarvelo", "bare calls", "ratio", ".bat", ".bat/Tarv.");
    PrintRow("boost: services", s.Median("program services"), s.Median("bare services"));
    PrintRow("boost: ending", s.Median("program ending"), s.Median("bare ending"));
    PrintRow("boost: raising", s.Median("program raising"), s.Median("bare raising"));
    PrintRow("boost: services + ending", s.Median("program services+ending"), -1, s.Median("bat boost"));
    PrintRow("boost: services + ending + raising", s.Median("program boost"), s.Median("bare boost"),
             s.Median("bat boost"));
    const double floor = s.Median(NameOf(kRestoreLaunch));
    PrintRow("restore: services", s.Median("program starting"), s.Median("bare starting"));
    PrintRow("restore: launches", s.Median("program launching"), floor);
    PrintRow("restore: services + launches", s.Median("program restore"),
             floor >= 0 ? s.Median("bare starting") + floor : -1, s.Median("bat restore"));
    PrintRow("restore: priorities", s.Median("program priorities"), s.Median("bare priorities"));
    PrintRow("boost, whole run (memory phase too)", s.Median("program boost whole"), -1);
    PrintRow("restore, whole run", s.Median("program restore whole"), -1);
    std::printf("  unelevated launches:");
    for (UnelevatedLaunch way : kUnelevatedLaunches) std::printf(" %s %.3f s;", NameOf(way), s.Median(NameOf(way)));
    std::printf(" floor: %s\n", floor >= 0 ? NameOf(kRestoreLaunch) : "none available");
    std::printf("  programs the restore relaunched through the desktop shell: %.0f of %d\n", s.Median("from the shell"),
                size.endedPrograms);
    std::printf("  memory phase / plain memset throughput: %.2f\n", s.Median("memory ratio"));
    std::printf("  rounds in which a change or its undoing did not settle: %d\n", measured.unsettled);
    std::fflush(stdout);
}

// The same listed services and programs on machines of growing size: the phases' times at each
// size, and what each unlisted service or process adds (the slope from the smallest to the largest).
void RunScale(int rounds) {
    constexpr int kServiceSizes[] = {50, 150, 300};
    constexpr int kProcessSizes[] = {50, 100, 200};
    constexpr int kPoints = 3;
    Measured points[kPoints];
    MachineSize size{0, 20, 0, 15, 5};
    for (int i = 0; i < kPoints; ++i) {
        size.installedServices = kServiceSizes[i];
        size.runningProcesses = kProcessSizes[i];
        std::printf("\nscale: %d services, %d processes\n", kServiceSizes[i], kProcessSizes[i]);
        points[i] = Measure(size, rounds, false);
    }
    std::printf("\nscale: %d listed services, %d programs ended and %d raised; medians of %d\n", size.listedServices,
                size.endedPrograms, size.raisedPrograms, rounds);
    const auto printRows = [&](const char* unit, int Measured::*count, std::initializer_list<const char*> names) {
        std::printf("  %-34s", unit);
        for (const Measured& point : points) std::printf(" %9d", point.*count);
        std::printf("   ms per unlisted one\n");
        for (const char* name : names) {
            std::printf("  %-34s", name);
            for (const Measured& point : points) std::printf(" %9.3f", point.series.Median(name));
            const double added = points[kPoints - 1].series.Median(name) - points[0].series.Median(name);
            std::printf("   %.3f\n", added * kMillisecondsPerSecond / (points[kPoints - 1].*count - points[0].*count));
        }
    };
    printRows("services installed", &Measured::installedServices, {"program services", "bare services"});
    printRows("processes running", &Measured::runningProcesses,
              {"program ending", "bare ending", "program raising", "bare raising", "program priorities"});
    int unsettled = 0;
    for (const Measured& point : points) unsettled += point.unsettled;
    std::printf("  rounds in which a change or its undoing did not settle: %d\n", unsettled);
}

// --- The memory step alone, at the least share of this machine's real memory -----------------------

constexpr double kLeastShare = 0.1;
constexpr std::size_t kPageBytes = 4096;
constexpr unsigned kMostSweptThreads = 8;
constexpr double kFileTimeTicksPerSecond = 1e7;

// User and kernel time of every thread of this process, in seconds: the processor time a game
// would have to share with the step (page faults are kernel time).
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
               kFileTimeTicksPerSecond;
    };
    return seconds(kernel) + seconds(user);
}

template <typename Step>
void TimeStep(Series& series, const std::string& name, Step step) {
    const double cpuStart = ProcessCpuSeconds();
    const double start = Now();
    step();
    series.Add(name + " wall", Now() - start);
    series.Add(name + " cpu", ProcessCpuSeconds() - cpuStart);
}

// The step as it was before it was shared out: each block taken and written in turn on one
// thread, then all given back in the order they were taken.
void OneThreadStep(ISystemControl& system, std::uint32_t count) {
    std::vector<std::byte*> blocks;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::byte* block = system.AllocateMemoryBlock();
        if (!block) break;
        std::memset(block, 0, kMemoryBlockSize);
        blocks.push_back(block);
    }
    for (std::byte* block : blocks) system.FreeMemoryBlock(block);
}

// The floor: the same blocks, but one byte written a page, from threads threads (each taking the
// next block not yet touched), then given back on one thread. What committing the pages costs
// when nothing else is written.
struct TouchWork {
    std::vector<std::byte*> blocks;
    std::atomic<std::size_t> next{0};
    void Drain() {
        for (std::size_t i = next++; i < blocks.size(); i = next++) {
            for (std::size_t offset = 0; offset < kMemoryBlockSize; offset += kPageBytes)
                blocks[i][offset] = std::byte{0};
        }
    }
};
DWORD WINAPI TouchProc(void* work) {
    static_cast<TouchWork*>(work)->Drain();
    return 0;
}
void TouchPagesStep(ISystemControl& system, std::uint32_t count, unsigned threads) {
    TouchWork work;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::byte* block = system.AllocateMemoryBlock();
        if (!block) break;
        work.blocks.push_back(block);
    }
    std::vector<HANDLE> helpers;
    for (unsigned i = 1; i < threads; ++i) {
        if (const HANDLE helper = ::CreateThread(nullptr, 0, TouchProc, &work, 0, nullptr)) helpers.push_back(helper);
    }
    work.Drain();
    for (const HANDLE helper : helpers) {
        ::WaitForSingleObject(helper, INFINITE);
        ::CloseHandle(helper);
    }
    for (std::byte* block : work.blocks) system.FreeMemoryBlock(block);
}

std::string ThreadsName(unsigned threads) {
    return "touch " + std::to_string(threads);
}

void RunMemory(int rounds) {
    Win32SystemControl system;
    const std::uint64_t total = system.TotalPhysicalMemory();
    const auto count = static_cast<std::uint32_t>(static_cast<double>(total) * kLeastShare / kMemoryBlockSize);
    const unsigned processors = system.ProcessorCount();
    const unsigned writers = MemoryWriterCount(processors, count);
    const unsigned swept = std::min(processors, kMostSweptThreads);
    std::printf("\nmemory step: %.2f of %llu MiB (%u blocks), %u processors, the program writes on %u threads\n",
                kLeastShare, static_cast<unsigned long long>(total >> 20), count, processors, writers);
    Series series;
    for (int round = 0; round < rounds; ++round) {
        // A different way first in each round, so that none always meets the machine fresh.
        std::vector<std::pair<std::string, std::function<void()>>> ways = {
            {"one thread", [&] { OneThreadStep(system, count); }}, {"program", [&] {
                                                                        TimingLogSink log;
                                                                        ReleaseMemory(system, log, kLeastShare);
                                                                    }}};
        for (unsigned threads = 1; threads <= swept; ++threads) {
            ways.push_back({ThreadsName(threads), [&, threads] { TouchPagesStep(system, count, threads); }});
        }
        std::rotate(ways.begin(), ways.begin() + round % ways.size(), ways.end());
        for (auto& [name, step] : ways) TimeStep(series, name, step);
        std::printf("  round %d: one thread %.3f s, the program %.3f s (%.2f)\n", round + 1,
                    series.Last("one thread wall"), series.Last("program wall"),
                    series.Last("program wall") / series.Last("one thread wall"));
        std::fflush(stdout);
    }
    const double one = series.Median("one thread wall");
    const auto row = [&](const std::string& label, const std::string& name) {
        std::printf("  %-44s %8.3f %8.3f %9.2f\n", label.c_str(), series.Median(name + " wall"),
                    series.Median(name + " cpu"), series.Median(name + " wall") / one);
    };
    std::printf("\nmemory step: medians of %d\n  %-44s %8s %8s %9s\n", rounds, "seconds", "wall", "cpu", "wall/one");
    row("one thread, block by block (the former way)", "one thread");
    row("the program (" + std::to_string(writers) + " threads)", "program");
    row("floor: one byte a page, one thread", ThreadsName(1));
    if (writers > 1 && writers <= swept) {
        row("floor: one byte a page, " + std::to_string(writers) + " threads", ThreadsName(writers));
    }
    std::printf("  where more threads stop helping (one byte a page):\n");
    for (unsigned threads = 1; threads <= swept; ++threads)
        row("    " + std::to_string(threads) + " threads", ThreadsName(threads));
    std::printf("  the program / one thread, wall: %.2f (target at most 0.45)\n", series.Median("program wall") / one);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const auto wanted = [&](const char* part) {
        if (argc <= 2) return true;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], part) == 0) return true;
        }
        return false;
    };
    std::printf(
        "engine benchmark under Wine: the program, bare system calls and a .bat making the same changes;\n"
        "the program's memory phase takes 0.1 of %llu MiB\n",
        kMachineMemory >> 20);
    if (wanted("fixture")) {
        const MachineSize fixture{0, 20, 0, 50, 10};
        std::printf("\nfixture machine\n");
        PrintComparison("fixture machine", fixture, Measure(fixture, rounds, true), rounds);
    }
    if (wanted("real")) {
        const MachineSize real{300, 20, 200, 40, 10};
        std::printf("\nmachine of real size\n");
        PrintComparison("machine of real size", real, Measure(real, rounds, true), rounds);
    }
    if (wanted("scale")) RunScale(rounds);
    if (wanted("memory")) RunMemory(rounds);
    if (argc > 2 && wanted("priorities")) {
        std::printf("\npriority restore on the fixture machine\n");
        RunPriorities(rounds);
    }
    if (argc > 2 && wanted("profiles")) {
        std::printf("\nprofiles on the fixture machine\n");
        RunProfiles(rounds);
    }
    return 0;
}
