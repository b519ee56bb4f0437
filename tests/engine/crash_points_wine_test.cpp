// A table of crash points through a boost and through a restore, against real services and programs
// under Wine. The crash runner (the engine's test process) ends itself abruptly just before or just
// after the k-th change of its run; then the restore runs as the next start of the program would,
// and the machine must be as it was before the boost: every recorded service running, every ended
// program running exactly as often as before, every raised program at its former class, no state
// file left. The one exception allowed: a crash between a record and its change leaves a record of
// a change not made. For a service or a class its undo does nothing; for an ended program it starts
// one copy too many, and the test names that program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/handles.h"
#include "app/paths.h"
#include "engine/restore_run.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"
#include "tests/engine/crash_point.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr const char* kServicePrefix = "TarveloCrashSvc";
constexpr int kServices = 3;
constexpr DWORD kRunnerTimeoutMs = 120000;
constexpr DWORD kCrashedExitCode = 99;
// After the expected programs have appeared, how long a late extra copy is given to show up.
constexpr DWORD kSettleMs = 1000;

// The programs before a boost: how many copies run, and at which class (0: not raised).
struct FixtureProgram {
    const char* fileName;
    int copies;
    DWORD priorityClass;
};
constexpr FixtureProgram kPrograms[] = {
    {"end_one.exe", 1, NORMAL_PRIORITY_CLASS},
    {"end_two.exe", 2, NORMAL_PRIORITY_CLASS},
    {"raise_idle.exe", 1, IDLE_PRIORITY_CLASS},
    {"raise_below.exe", 1, BELOW_NORMAL_PRIORITY_CLASS},
};
// The changes of one boost, in order: the services stopped, the copies ended, the programs raised.
constexpr int kStops = kServices;
constexpr int kEnds = 3;
constexpr int kRaises = 2;
constexpr int kBoostChanges = kStops + kEnds + kRaises;
// The restore's: the services started, the programs launched, the classes given back.
constexpr int kRestoreChanges = kStops + kEnds + kRaises;

std::string RunnerExe() {
    std::string path = std::string("Z:") + TARVELO_CRASH_RUNNER;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The exit code of the crash runner, or 0xFFFFFFFF when it could not be run.
DWORD RunRunner(const std::string& folder, const char* run, const CrashPoint& point) {
    const std::string exe = RunnerExe();
    std::string commandLine = "\"" + exe + "\" \"" + folder + "\" " + run + " " + CrashPointText(point);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &started)) {
        return 0xFFFFFFFF;
    }
    const unique_handle process(started.hProcess);
    const unique_handle thread(started.hThread);
    if (::WaitForSingleObject(process.get(), kRunnerTimeoutMs) != WAIT_OBJECT_0) return 0xFFFFFFFF;
    DWORD exitCode = 0xFFFFFFFF;
    ::GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

// The text of a state file's last line, without its CR LF.
std::string LastLine(const std::string& content) {
    const std::string text = content.substr(0, content.size() - 2);
    const std::size_t lineStart = text.rfind('\n');
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}

std::size_t LineCount(const std::string& content) {
    return content == kMissingFile ? 0 : static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
}

class CrashPointsUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kServices; ++i) {
            services.push_back(std::make_unique<TestService>(kServicePrefix + std::to_string(i), true));
            ASSERT_TRUE(services.back()->Created());
        }
        for (const FixtureProgram& program : kPrograms) {
            ASSERT_TRUE(::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(),
                                    folder.File(program.fileName).c_str(), FALSE));
        }
        folder.Write("services.lst", std::string(kServicePrefix) + "*,*,*\r\n");
        folder.Write("process.lst", "end_*.exe,*,*,*\r\n");
        folder.Write("process_highPriority.lst", "raise_*.exe,*,*,*\r\n");
    }
    void TearDown() override { EndProcessesIn(folder.Path()); }

    // The machine as before a boost: services running, programs running as often as listed and
    // at their classes, no state files. What already is so is left as it is, so the cases stay quick.
    void PrepareMachine() {
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            ::DeleteFileA(folder.File(file).c_str());
        }
        for (const auto& service : services) StartService(service->Name());
        Win32SystemControl system;
        for (const FixtureProgram& program : kPrograms) {
            const std::string path = folder.File(program.fileName);
            int running = 0;
            for (const ProcessWithPath& process : ProcessesWithPaths()) {
                if (LowerCase(process.path) != LowerCase(path)) continue;
                if (++running > program.copies) system.EndProcess(process.id, process.path);
            }
            for (int copy = running; copy < program.copies; ++copy) {
                ASSERT_NE(0u, StartProgram(path, program.priorityClass)) << program.fileName;
            }
            ASSERT_TRUE(WaitUntil([&] { return Copies(program.fileName) == program.copies; })) << program.fileName;
            for (DWORD id : ProcessesOf(path)) {
                if (PriorityClassOf(id) != program.priorityClass) SetPriorityClassOf(id, program.priorityClass);
                if (program.priorityClass != NORMAL_PRIORITY_CLASS) raisedIds[program.fileName] = id;
            }
        }
        for (const auto& service : services) {
            ASSERT_TRUE(WaitUntil([&] { return ServiceState(service->Name()) == SERVICE_RUNNING; }));
        }
    }

    static void StartService(const std::string& name) {
        if (ServiceState(name) == SERVICE_RUNNING) return;
        WaitUntil([&] { return ServiceState(name) == SERVICE_STOPPED; });
        const unique_schandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        const unique_schandle service(::OpenServiceA(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
        ::StartServiceA(service.get(), 0, nullptr);
    }

    int Copies(const char* fileName) const { return static_cast<int>(ProcessesOf(folder.File(fileName)).size()); }

    // The restore of the next start, then the machine as it was before the boost. extraCopyOf: the
    // one program allowed a copy too many (a record of an end not made), or null.
    void ExpectRestoredByTheNextStart(const char* extraCopyOf) {
        SCOPED_TRACE(extraCopyOf ? std::string("the record of an end not made names ") + extraCopyOf
                                 : std::string("no record of a change not made"));
        RecordingLogSink log;
        SmallMachine system(0);
        RunRestorePhases(system, log, folder.Path());

        for (const auto& service : services) {
            EXPECT_TRUE(WaitUntil([&] { return ServiceState(service->Name()) == SERVICE_RUNNING; }))
                << service->Name() << " runs again";
        }
        std::map<std::string, int> expected;
        for (const FixtureProgram& program : kPrograms) {
            const bool extra = extraCopyOf && std::string(extraCopyOf) == program.fileName;
            expected[program.fileName] = program.copies + (extra ? 1 : 0);
        }
        for (const auto& [fileName, copies] : expected) {
            EXPECT_TRUE(WaitUntil([&] { return Copies(fileName.c_str()) >= copies; })) << fileName;
        }
        ::Sleep(kSettleMs);
        for (const auto& [fileName, copies] : expected) {
            EXPECT_EQ(copies, Copies(fileName.c_str())) << fileName << " runs as often as before";
        }
        for (const auto& [fileName, id] : raisedIds) {
            const auto program = std::find_if(std::begin(kPrograms), std::end(kPrograms),
                                              [&](const FixtureProgram& p) { return fileName == p.fileName; });
            EXPECT_EQ(program->priorityClass, PriorityClassOf(id)) << fileName << " has its former class";
        }
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            EXPECT_FALSE(folder.Exists(file)) << file << " remains";
        }
    }

    TestFolder folder;
    std::vector<std::unique_ptr<TestService>> services;
    std::map<std::string, DWORD> raisedIds;
};

// The state file a boost's k-th change is recorded in, and how many records that file must hold
// once the change has begun: every change before it, and this one, recorded before it was made.
struct BoostPhaseOfChange {
    const char* file;
    int records;
};
BoostPhaseOfChange PhaseOfBoostChange(int change) {
    if (change <= kStops) return {kServicesStoppedFile, change};
    if (change <= kStops + kEnds) return {kProcessStoppedFile, change - kStops};
    return {kRaisedPriorityFile, change - kStops - kEnds};
}

TEST_F(CrashPointsUnderWine, ABoostCutShortAnywhereIsUndoneByTheNextStart) {
    std::vector<CrashPoint> points;
    for (int change = 1; change <= kBoostChanges; ++change) {
        points.push_back({CrashPoint::When::Before, change});
        points.push_back({CrashPoint::When::After, change});
    }
    for (const CrashPoint& point : points) {
        SCOPED_TRACE("boost ended " + CrashPointText(point));
        PrepareMachine();
        ASSERT_EQ(kCrashedExitCode, RunRunner(folder.Path(), "boost", point));

        // Record first: the change the run was cut at is on disk, whether or not it was made.
        const BoostPhaseOfChange phase = PhaseOfBoostChange(point.change);
        const std::string records = folder.Read(phase.file);
        ASSERT_EQ(static_cast<std::size_t>(phase.records), LineCount(records)) << phase.file << ":\n" << records;

        // Cut before an end was made: the record of that end names a program still running, and
        // the next start launches one copy too many of it. That is the one record allowed.
        std::string extraCopyOf;
        if (point.when == CrashPoint::When::Before && phase.file == std::string(kProcessStoppedFile)) {
            extraCopyOf = FileNameFromPath(LastLine(records));
        }
        ExpectRestoredByTheNextStart(extraCopyOf.empty() ? nullptr : extraCopyOf.c_str());
    }
}

TEST_F(CrashPointsUnderWine, ARestoreCutShortAfterAnyChangeIsFinishedByTheNextStartExactlyOnce) {
    for (int change = 1; change <= kRestoreChanges; ++change) {
        const CrashPoint point{CrashPoint::When::After, change};
        SCOPED_TRACE("restore ended " + CrashPointText(point));
        PrepareMachine();
        ASSERT_EQ(0u, RunRunner(folder.Path(), "boost", {}));
        ASSERT_EQ(kCrashedExitCode, RunRunner(folder.Path(), "restore", point));
        ExpectRestoredByTheNextStart(nullptr);
    }
}

}  // namespace
