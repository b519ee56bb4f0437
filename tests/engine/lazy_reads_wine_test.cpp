// A boost reads what it matches services and programs by only when a pattern needs it. Here the
// same boost runs both ways, reading when needed and reading every text of every service and
// process, on one real machine under Wine (fixture services and copies of the dummy program beside
// Wine's own), for a table of lists: both ways must log the same lines and write the same state
// files, and the reads when needed must be fewer. Every service and process is matched, but the
// changes are only answered, not made, and only the test's own are answered as made: so the second
// boost finds the machine the first one found, whatever other programs come and go in the prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/handles.h"
#include "engine/boost_run.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"
#include "tests/fixtures/fixtures.h"

namespace {

constexpr const char* kServicePrefix = "TarveloLazySvc";

// The executable path of a running process as its own handle tells it, or "".
std::string ImagePathOf(DWORD processId) {
    const unique_handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    char path[MAX_PATH * 4] = {};
    DWORD length = sizeof(path);
    return process && ::QueryFullProcessImageNameA(process.get(), 0, path, &length) ? path : "";
}

// The real system for everything read. A change to one of the test's services or programs is
// answered as the real call would answer it (a stop to a service that is not stopped, an end of a
// process that still runs the path matched, a raise of a process whose class can be read) without
// being made; any other is answered as refused. Counts the reads.
class AnsweringSystem final : public ISystemControl {
public:
    explicit AnsweringSystem(const std::string& folder) : m_folder(LowerCase(folder + "\\")) {}
    void OpenServiceConnection() override { m_real.OpenServiceConnection(); }
    void CloseServiceConnection() override { m_real.CloseServiceConnection(); }
    std::vector<ServiceInfo> EnumerateServices() override { return m_real.EnumerateServices(); }
    std::string ServiceBinaryPath(const std::string& name) override {
        ++binaryPathReads;
        return m_real.ServiceBinaryPath(name);
    }
    std::string ServiceDisplayName(const std::string& name) override { return m_real.ServiceDisplayName(name); }
    StopRequestAnswer StopActiveService(const std::string& name) override {
        if (name.rfind(kServicePrefix, 0) != 0) return {ERROR_ACCESS_DENIED};
        const ServiceCondition condition = m_real.QueryServiceStatus(name).condition;
        if (condition == ServiceCondition::Missing) return {ERROR_SERVICE_DOES_NOT_EXIST};
        if (condition == ServiceCondition::Stopped) return {ERROR_SERVICE_NOT_ACTIVE};
        return {};
    }
    bool StartStoppedService(const std::string&) override { return false; }
    ServiceStatus QueryServiceStatus(const std::string& name) override { return m_real.QueryServiceStatus(name); }
    std::vector<ProcessInfo> EnumerateProcesses() override { return m_real.EnumerateProcesses(); }
    std::string ProcessImagePath(DWORD id) override { return m_real.ProcessImagePath(id); }
    DWORD CurrentProcessId() override { return m_real.CurrentProcessId(); }
    DWORD CurrentSessionId() override { return m_real.CurrentSessionId(); }
    std::optional<DWORD> ProcessSessionId(DWORD id) override { return m_real.ProcessSessionId(id); }
    bool IsProcessCritical(DWORD id) override { return m_real.IsProcessCritical(id); }
    bool EndProcess(DWORD id, const std::string& path) override { return Ours(path) && ImagePathOf(id) == path; }
    std::unique_ptr<IProcessPriority> OpenProcessPriority(DWORD id) override {
        auto real = m_real.OpenProcessPriority(id);
        if (!real) return nullptr;
        return std::make_unique<AnsweringPriority>(*this, std::move(real));
    }
    std::string ProcessUserSid(DWORD id) override { return m_real.ProcessUserSid(id); }
    std::string DesktopUserSid() override { return m_real.DesktopUserSid(); }
    std::string AccountName(const std::string& sid) override { return m_real.AccountName(sid); }
    std::string FileVersionString(const std::string& key, const std::string& path) override {
        ++versionReads;
        return m_real.FileVersionString(key, path);
    }
    std::uint64_t TotalPhysicalMemory() override { return 0; }  // the memory phase takes nothing
    std::uint64_t AvailablePhysicalMemory() override { return 0; }
    std::byte* AllocateMemoryBlock() override { return nullptr; }
    void FreeMemoryBlock(std::byte*) override {}
    unsigned ProcessorCount() override { return 1; }
    std::unique_ptr<IProgramLauncher> ReachDesktopLauncher(DWORD) override { return nullptr; }  // boost only
    std::string ActivePowerPlan() override { return m_real.ActivePowerPlan(); }
    bool SetActivePowerPlan(const std::string& guid) override { return m_real.SetActivePowerPlan(guid); }
    std::optional<bool> PowerPlanExists(const std::string& guid) override { return m_real.PowerPlanExists(guid); }
    std::string PowerPlanName(const std::string& guid) override { return m_real.PowerPlanName(guid); }
    std::uint64_t TickCount() override { return m_real.TickCount(); }
    void Pause(DWORD milliseconds) override { m_real.Pause(milliseconds); }

    int binaryPathReads = 0;
    int versionReads = 0;

private:
    // Answers a class change as the real call would for the test's own programs, changing nothing.
    class AnsweringPriority final : public IProcessPriority {
    public:
        AnsweringPriority(const AnsweringSystem& system, std::unique_ptr<IProcessPriority> real)
            : m_system(system), m_real(std::move(real)) {}
        const std::string& ImagePath() const override { return m_real->ImagePath(); }
        DWORD PriorityClass() override { return m_real->PriorityClass(); }
        std::uint64_t StartTime() override { return m_real->StartTime(); }
        bool SetPriorityClass(DWORD) override { return m_system.Ours(ImagePath()) && m_real->PriorityClass() != 0; }

    private:
        const AnsweringSystem& m_system;
        std::unique_ptr<IProcessPriority> m_real;
    };

    bool Ours(const std::string& path) const { return LowerCase(path).rfind(m_folder, 0) == 0; }

    Win32SystemControl m_real;
    std::string m_folder;  // lower-cased, with its backslash
};

struct BoostOutcome {
    std::vector<LogLine> log;
    std::string stopped;
    std::string ended;
    std::string raised;
    int binaryPathReads = 0;
    int versionReads = 0;
};

// The log without the lines naming a program outside the test's folder as left alone: the
// answering system refuses to change those, and they come and go between two boosts (Wine's own
// and those of tests running beside this one).
std::vector<LogLine> WithoutOthersLeftAlone(std::vector<LogLine> log) {
    std::erase_if(log, [](const LogLine& line) {
        return line.text.rfind("LNG56 ", 0) == 0 && line.text.rfind("LNG56 lazy_", 0) != 0;
    });
    return log;
}

int LinesWithKey(const std::vector<LogLine>& log, const std::string& key) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const LogLine& line) { return line.text.rfind(key + " ", 0) == 0; }));
}

constexpr const char* kListFiles[] = {
    "services.lst",     "services_user.lst",     "services_exclusion.lst",  "process.lst",
    "process_user.lst", "process_exclusion.lst", "process_highPriority.lst"};

class LazyReadsUnderWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Two running services that differ by display name and command line, and a stopped one.
        s_services.push_back(std::make_unique<TestService>(std::string(kServicePrefix) + "Plain", true));
        s_services.push_back(
            std::make_unique<TestService>(std::string(kServicePrefix) + "Stubborn", true, kServiceRefuseStopArgument));
        s_services.push_back(std::make_unique<TestService>(std::string(kServicePrefix) + "Idle", false));
    }
    static void TearDownTestSuite() { s_services.clear(); }

    void SetUp() override {
        for (const auto& service : s_services) ASSERT_TRUE(service->Created()) << service->Name();
        for (const char* program : {"lazy_end.exe", "lazy_raise.exe", "lazy_spared.exe"}) {
            ASSERT_TRUE(
                ::CopyFileA(FixtureExe("tarvelo_dummy_program.exe").c_str(), folder.File(program).c_str(), FALSE));
        }
        for (const char* program : {"lazy_end.exe", "lazy_end.exe", "lazy_raise.exe", "lazy_spared.exe"}) {
            ASSERT_NE(0u, StartProgram(folder.File(program)));
        }
        ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(folder.File("lazy_end.exe")).size() == 2; }));
        ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(folder.File("lazy_spared.exe")).size() == 1; }));
    }
    void TearDown() override { EndProcessesIn(folder.Path()); }

    BoostOutcome Boost(SubjectReads reads) {
        // Each boost stands alone: a boost keeps the lines a restore left for later, and no restore
        // runs between these.
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile}) {
            ::DeleteFileA(folder.File(file).c_str());
        }
        AnsweringSystem system(folder.Path());
        RecordingLogSink log;
        BoostLists lists;
        RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder), BoostCause::User, reads);
        return {log.lines,
                folder.Read(kServicesStoppedFile),
                folder.Read(kProcessStoppedFile),
                folder.Read(kRaisedPriorityFile),
                system.binaryPathReads,
                system.versionReads};
    }

    static std::vector<std::unique_ptr<TestService>> s_services;
    TestFolder folder;
};

std::vector<std::unique_ptr<TestService>> LazyReadsUnderWine::s_services;

TEST_F(LazyReadsUnderWine, GiveTheSameBoostAsReadingEverythingAndReadLess) {
    std::string shipped = std::string("Z:") + TARVELO_SHIPPED_DATA_DIR;
    std::replace(shipped.begin(), shipped.end(), '/', '\\');
    const std::string prefix = kServicePrefix;
    const std::string inFolder = "\"" + folder.Path() + "\\*\"";
    constexpr int kWineDecides = -1;  // the count depends on Wine's own services and processes: only > 0
    const struct {
        const char* name;
        bool shippedLists;  // the shipped list files, with the lines below as the user's
        std::string services, servicesExclusion, processes, processExclusion, highPriority;
        int stopped, ended, raised;         // change lines expected
        int binaryPathReads, versionReads;  // reads expected when needed
    } cases[] = {
        {"by name", false, prefix + "*,*,*", "", "lazy_end.exe,*,*,*", "", "lazy_raise.exe,*,*,*", 2, 2, 1, 0, 0},
        {"by command line and path", false, "*,*,*" + std::string(kServiceRefuseStopArgument) + "*", "",
         "*," + inFolder + ",*,*", "LAZY_SPARED.EXE,*,*,*", "*,*\\lazy_raise.exe,*,*", 1, 3, 1, kWineDecides, 0},
        // The version strings of the one executable in the folder that is named: read once each, for
        // both phases and both copies of the program.
        {"by product and maker", false, "*,*Stubborn display,*", "",
         std::string("lazy_end.exe,*,") + kDummyProductName + "," + kDummyCompanyName, "",
         "lazy_end.exe,*,*,TARVELO FIXTURE*", 1, 2, 2, 0, 2},
        {"the shipped lists and the user's by maker", true, prefix + "P*,*,*", "", "lazy_end.exe,*,*,Tarvelo Fixture*",
         "", "lazy_raise.exe,*,*,*", 1, 2, 1, 0, 2},
        // Wine's services and processes are matched too, but only the test's own are changed.
        {"everything but what an exclusion spares", false, "*,*,*",
         "*,*,*" + std::string(kServiceRefuseStopArgument) + "*", "*,*,*,*", "*,*,*,*Wine*\r\n*,*\\lazy_spared.exe,*,*",
         "*,*,*Dummy*,*", 1, 3, 4, kWineDecides, kWineDecides},
        {"no lists", false, "", "", "", "", "", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : kListFiles) {
            ::DeleteFileA(folder.File(file).c_str());
            if (c.shippedLists) ::CopyFileA((shipped + "\\" + file).c_str(), folder.File(file).c_str(), FALSE);
        }
        folder.Write(c.shippedLists ? "services_user.lst" : "services.lst", c.services + "\r\n");
        folder.Write(c.shippedLists ? "process_user.lst" : "process.lst", c.processes + "\r\n");
        if (!c.shippedLists) folder.Write("services_exclusion.lst", c.servicesExclusion + "\r\n");
        if (!c.shippedLists) folder.Write("process_exclusion.lst", c.processExclusion + "\r\n");
        folder.Write("process_highPriority.lst", c.highPriority + "\r\n");

        const BoostOutcome lazy = Boost(SubjectReads::WhenNeeded);
        const BoostOutcome eager = Boost(SubjectReads::AllAtOnce);

        EXPECT_EQ(WithoutOthersLeftAlone(eager.log), WithoutOthersLeftAlone(lazy.log));
        EXPECT_EQ(eager.stopped, lazy.stopped);
        EXPECT_EQ(eager.ended, lazy.ended);
        EXPECT_EQ(eager.raised, lazy.raised);
        const auto expectCount = [](const char* what, int expected, int counted) {
            if (expected == kWineDecides) {
                EXPECT_LT(0, counted) << what;
            } else {
                EXPECT_EQ(expected, counted) << what;
            }
        };
        expectCount("services stopped", c.stopped, LinesWithKey(lazy.log, "LNG8"));
        expectCount("programs ended", c.ended, LinesWithKey(lazy.log, "LNG16"));
        expectCount("programs raised", c.raised, LinesWithKey(lazy.log, "LNG37"));
        expectCount("command lines read", c.binaryPathReads, lazy.binaryPathReads);
        expectCount("version strings read", c.versionReads, lazy.versionReads);
        EXPECT_LE(lazy.binaryPathReads, eager.binaryPathReads);
        EXPECT_LE(lazy.versionReads, eager.versionReads);
        // Reading everything reads every service's command line and two version strings of every
        // process in each phase that lists processes.
        EXPECT_LT(0, eager.binaryPathReads);
        EXPECT_LT(0, eager.versionReads);
    }
}

}  // namespace
