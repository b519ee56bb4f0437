// The automatic boost's real wiring on the fake system: the run coordinator, the run workers and
// the session they keep, driven through games of two profiles as the game watch reports them, with
// the state files in a folder of their own. What each step must leave: which services are stopped,
// which programs were started again, which records the state files hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lists/record_details.h"
#include "lists/state_files.h"
#include "runs/run_coordinator.h"
#include "runs/run_workers.h"
#include "runs/state_record_count.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

constexpr UINT kRunEnded = WM_APP + 4;
constexpr DWORD kSettleMs = 20000;
constexpr std::uint64_t kSmallMachine = 20ull * 1024 * 1024;

// The host the program has, on real workers: the coordinator, the workers, their session, and a
// message-only window that hands each run's end to the coordinator.
class WorkersHost final : public IRunHost {
public:
    WorkersHost(FakeSystemControl& system, const TestFolder& folder)
        : m_system(system), m_folder(folder.Path()), m_workers(system, *this) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarveloSessionWiringTest";
        ::RegisterClassA(&windowClass);  // fails harmlessly for the second test
        m_window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
        ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_workers.Prepare(m_folder, TestSettings(folder), m_window, kRunEnded);
    }
    ~WorkersHost() { ::DestroyWindow(m_window); }
    WorkersHost(const WorkersHost&) = delete;
    WorkersHost& operator=(const WorkersHost&) = delete;

    // Handles this thread's messages until no run works.
    bool Settle() {
        const ULONGLONG deadline = ::GetTickCount64() + kSettleMs;
        while (runs.Status().activity != RunActivity::Idle) {
            if (::GetTickCount64() > deadline) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
        }
        return true;
    }
    std::size_t LinesWith(const std::string& text) {
        const std::lock_guard<std::mutex> lock(m_linesLock);
        return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), text));
    }

    RunCoordinator runs{*this};
    std::uint64_t now = 0;  // the clock the coordinator reads: the test moves it

private:
    bool StartBoostWorker(BoostCause cause, const std::string& profile, DWORD game) override {
        return m_workers.StartBoost(cause, profile, game);
    }
    bool StartRestoreWorker(const std::set<ChangeKey>* only) override { return m_workers.StartRestore(only); }
    bool SessionHeld() override { return m_workers.Session().Held(); }
    std::vector<RecordOwner> SessionMembers() override { return m_workers.Session().Members(); }
    std::set<ChangeKey> LeaveSession(const RecordOwner& owner, DWORD game) override {
        return m_workers.LeaveSession(owner, game);
    }
    std::uint64_t TickCount() override { return now; }
    StateRecordCounts CountStateRecords() override { return ::CountStateRecords(m_folder, m_system.DesktopUserSid()); }
    void ShowRunView(const RunView&) override {}
    void StartGraceTimer(DWORD) override {}
    void StopGraceTimer() override {}
    // From the workers' threads too.
    void AddLogLine(const std::string& text, bool) override {
        const std::lock_guard<std::mutex> lock(m_linesLock);
        m_lines.push_back(text);
    }
    std::string LookupText(const std::string& key) const override { return TestText(key); }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* host = reinterpret_cast<WorkersHost*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == kRunEnded && host) {
            host->runs.RunEnded(static_cast<RunKind>(wParam), static_cast<RunEnd>(lParam));
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    FakeSystemControl& m_system;
    std::string m_folder;
    HWND m_window = nullptr;
    std::mutex m_linesLock;
    std::vector<std::string> m_lines;
    RunWorkers m_workers;
};

// Lists beside the program stop Shared; profile A adds OwnA and Spared and ends overlay.exe;
// profile B spares Spared and overlay.exe. Each profile names its game.
class SessionWiring : public ::testing::Test {
protected:
    void SetUp() override {
        system.totalMemory = kSmallMachine;
        system.services = {{{"Shared", "Shared service", "C:\\shared.exe"}},
                           {{"OwnA", "A's own", "C:\\owna.exe"}},
                           {{"Spared", "Spared by B", "C:\\spared.exe"}},
                           {{"Other", "Nobody's", "C:\\other.exe"}}};
        system.processes = {Program(10, "overlay.exe", "C:\\Tools\\overlay.exe"),
                            Program(100, "alpha.exe", "D:\\Games\\Alpha\\alpha.exe"),
                            Program(200, "bravo.exe", "D:\\Games\\Bravo\\bravo.exe")};
        folder.Write("services.lst", "Shared,*,*\r\n");
        ::CreateDirectoryA(folder.File("profiles").c_str(), nullptr);
        for (const char* profile : {"A", "B"}) {
            ::CreateDirectoryA(folder.File(std::string("profiles\\") + profile).c_str(), nullptr);
        }
        folder.Write("profiles\\A\\games.lst", "*,D:\\Games\\Alpha\\*,*,*\r\n");
        folder.Write("profiles\\A\\services.lst", "OwnA,*,*\r\nSpared,*,*\r\n");
        folder.Write("profiles\\A\\process.lst", "overlay.exe,*,*,*\r\n");
        folder.Write("profiles\\B\\games.lst", "*,D:\\Games\\Bravo\\*,*,*\r\n");
        folder.Write("profiles\\B\\services_exclusion.lst", "*,Spared by B,*\r\n");  // by its display name
        folder.Write("profiles\\B\\process_exclusion.lst", "overlay.exe,*,*,*\r\n");

        ASSERT_TRUE(host.runs.BeginStartup().started);
        ASSERT_TRUE(host.Settle());
        host.runs.SetAutoBoost(true);
    }
    static FakeProcess Program(DWORD id, std::string fileName, std::string path) {
        FakeProcess process;
        process.info = {id, std::move(fileName), std::move(path)};
        return process;
    }
    // The services stopped now, by name.
    std::string Stopped() {
        std::string names;
        for (const FakeService& service : system.services) {
            if (!service.running) names += (names.empty() ? "" : " ") + service.info.name;
        }
        return names;
    }
    std::vector<std::string> Records(const char* fileName) {
        return ReadStateRecords(folder.File(fileName)).value_or(std::vector<std::string>{"<unreadable>"});
    }
    void GameEnds(const AutoGame& game) {
        for (FakeProcess& process : system.processes) {
            if (process.info.id == game.processId) process.running = false;
        }
        host.runs.GameEnded(game);
        GraceHasPassed();
    }
    void GraceHasPassed() {
        host.now += kGameHandOffGraceMs;
        host.runs.GraceElapsed();
        ASSERT_TRUE(host.Settle());
    }
    std::string RaisedLine(const char* path) { return PriorityStateLine(path, NORMAL_PRIORITY_CLASS); }

    const AutoGame alpha{100, "alpha.exe", "A"};
    const AutoGame bravo{200, "bravo.exe", "B"};
    TestFolder folder;
    FakeSystemControl system;
    WorkersHost host{system, folder};
};

TEST_F(SessionWiring, TwoGamesOfTwoProfilesEachAddTheirOwnAndTheSecondOnesExclusionsWin) {
    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("Shared OwnA Spared", Stopped()) << "A's boost: the lists beside the program and A's own";
    EXPECT_FALSE(system.FindProcess(10)) << "A ends overlay.exe";
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(100)->priorityClass) << "the game is raised";
    EXPECT_EQ(1u, host.LinesWith("LNG25")) << "the memory step";

    host.runs.GameStarted(bravo);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("Shared OwnA", Stopped()) << "what B spares runs again at once; the rest stays";
    EXPECT_EQ((std::vector<std::string>{"C:\\Tools\\overlay.exe"}), system.launched)
        << "the program B spares is started again";
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(200)->priorityClass) << "B's game is raised";
    EXPECT_EQ(1u, host.LinesWith("LNG25")) << "one memory step per session";
    // Each change recorded once: Shared's original state is the one A found.
    EXPECT_EQ((std::vector<std::string>{"Shared", "OwnA"}), Records(kServicesStoppedFile));
    EXPECT_EQ(std::vector<std::string>{}, Records(kProcessStoppedFile));
    EXPECT_EQ(2u, Records(kRaisedPriorityFile).size());
    EXPECT_TRUE(host.runs.Status().boosted);

    GameEnds(alpha);
    EXPECT_EQ("Shared", Stopped()) << "A's own comes back; B wants Shared and spares Spared";
    EXPECT_EQ((std::vector<std::string>{"Shared"}), Records(kServicesStoppedFile));
    // Each game's boost raised its own game: A's raise went with A, B's stays.
    EXPECT_EQ(std::vector<std::string>{RaisedLine("D:\\Games\\Bravo\\bravo.exe")}, Records(kRaisedPriorityFile));
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(200)->priorityClass) << "B's game stays raised";
    EXPECT_EQ(1u, system.launched.size()) << "nothing more to start: B's exclusion took overlay.exe back already";
    EXPECT_TRUE(host.runs.Status().boosted) << "B still holds the boost";

    GameEnds(bravo);
    EXPECT_EQ("", Stopped()) << "the last game's end restores the rest";
    EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
    EXPECT_FALSE(host.runs.Status().boosted);
    EXPECT_TRUE(host.runs.View().boostOffered);
}

TEST_F(SessionWiring, AGameInsideABoostByHandUndoesOnlyItsOwnAndTheUsersRestoreTakesTheRest) {
    ASSERT_TRUE(host.runs.RequestBoost(RunSource::BoostButton).started);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("Shared", Stopped());

    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("Shared OwnA Spared", Stopped()) << "the game adds what the user's boost did not change";
    EXPECT_EQ(1u, host.LinesWith("LNG25")) << "the user's boost had the session's memory step";

    GameEnds(alpha);
    EXPECT_EQ("Shared", Stopped()) << "the game's end undoes the game's changes, never the user's";
    EXPECT_TRUE(host.runs.Status().boosted);
    EXPECT_EQ(1u, system.launched.size()) << "overlay.exe, ended for the game, runs again";

    ASSERT_TRUE(host.runs.RequestRestore(RunSource::RestoreButton).started);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("", Stopped());
    EXPECT_FALSE(host.runs.Status().boosted);
}

// A launcher (profile A) hands over within the grace to a game of profile B: the game joins before
// the launcher leaves, so what both want is never undone in between.
TEST_F(SessionWiring, ALauncherHandingOverToAGameOfAnotherProfileIsThatGameJoining) {
    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    for (FakeProcess& process : system.processes) {
        if (process.info.id == alpha.processId) process.running = false;
    }
    host.runs.GameEnded(alpha);  // the grace runs
    host.runs.GameStarted(bravo);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ("Shared OwnA", Stopped());
    GraceHasPassed();
    EXPECT_EQ("Shared", Stopped()) << "the launcher's own comes back after the grace";
    EXPECT_EQ(std::count(system.startRequests.begin(), system.startRequests.end(), "Shared"), 0)
        << "the service both want was never started in between";
}

// Raises belong to the game that made them: the join of a second process of a game raises that
// process (a record of the first one's raise holds nothing for it), and the first one's leave takes
// only its own raise with it.
TEST_F(SessionWiring, ASecondProcessOfAGameIsRaisedByItsOwnJoinAndStaysRaisedWhenTheFirstLeaves) {
    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    system.processes.push_back(Program(101, "alpha.exe", "D:\\Games\\Alpha\\alpha.exe"));
    const AutoGame secondAlpha{101, "alpha.exe", "A"};
    host.runs.GameStarted(secondAlpha);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(101)->priorityClass) << "the second process is raised";
    EXPECT_EQ(2u, Records(kRaisedPriorityFile).size());

    GameEnds(alpha);
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(101)->priorityClass) << "the first one's leave leaves it";
    EXPECT_EQ(std::vector<std::string>{RaisedLine("D:\\Games\\Alpha\\alpha.exe")}, Records(kRaisedPriorityFile))
        << "only the first process's raise went";
    EXPECT_EQ("Shared OwnA Spared", Stopped()) << "the profile's changes stay while a game of it runs";

    GameEnds(secondAlpha);
    EXPECT_EQ("", Stopped());
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile))
        << folder.Read(kRaisedPriorityFile) << folder.Read(DetailsFileName(kRaisedPriorityFile));
    EXPECT_FALSE(host.runs.Status().boosted);
}

// A game that ends and starts again within the grace is a new process of the same program: its
// join raises it, since the record of the old raise describes a process that is gone, and the old
// process's leave takes that record quietly while the boost stays as it was.
TEST_F(SessionWiring, AGameThatRestartsWithinTheGraceIsRaisedAgainAndItsOldRaiseGoesQuietly) {
    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    system.FindProcess(100)->running = false;
    host.runs.GameEnded(alpha);
    EXPECT_EQ(1u, host.LinesWith("LNG300 alpha.exe 15")) << "the line says when the game leaves";
    host.now += 3000;
    system.processes.push_back(Program(102, "alpha.exe", "D:\\Games\\Alpha\\alpha.exe"));
    const AutoGame restarted{102, "alpha.exe", "A"};
    host.runs.GameStarted(restarted);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(102)->priorityClass) << "the new process is raised";

    const std::size_t restoresBefore = host.LinesWith("LNG12");
    GraceHasPassed();
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(102)->priorityClass);
    EXPECT_EQ(std::vector<std::string>{RaisedLine("D:\\Games\\Alpha\\alpha.exe")}, Records(kRaisedPriorityFile))
        << "the old process's record went with its leave";
    EXPECT_EQ("Shared OwnA Spared", Stopped());
    EXPECT_EQ(restoresBefore, host.LinesWith("LNG12")) << "no restore ran for the old process";
    EXPECT_EQ(1u, host.LinesWith("LNG301 alpha.exe")) << "the line says its leave restored nothing";
    EXPECT_TRUE(host.runs.Status().boosted);

    GameEnds(restarted);
    EXPECT_EQ("", Stopped());
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kRaisedPriorityFile)));
}

// A game's boost raises its own game, not every game that runs: one whose profile says RaiseGame=0
// (its anti-cheat refuses a raised class) keeps its class when another game joins first.
TEST_F(SessionWiring, AGamesBoostLeavesAnotherGameWhoseProfileSaysRaiseGame0AtItsClass) {
    ::CreateDirectoryA(folder.File("profiles\\Quiet").c_str(), nullptr);
    folder.Write("profiles\\Quiet\\games.lst", "*,D:\\Games\\Charlie\\*,*,*\r\n");
    folder.Write("profiles\\Quiet\\profile.ini", "[Profile]\r\nRaiseGame=0\r\n");
    system.processes.push_back(Program(300, "charlie.exe", "D:\\Games\\Charlie\\charlie.exe"));
    host.runs.GameStarted(alpha);
    host.runs.GameStarted({300, "charlie.exe", "Quiet"});
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ(HIGH_PRIORITY_CLASS, system.FindProcess(100)->priorityClass);
    EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.FindProcess(300)->priorityClass);
    EXPECT_EQ(NORMAL_PRIORITY_CLASS, system.FindProcess(200)->priorityClass) << "bravo has not joined";
    EXPECT_EQ(std::vector<std::string>{RaisedLine("D:\\Games\\Alpha\\alpha.exe")}, Records(kRaisedPriorityFile));
}

// Records found at start that the start-up restore could not undo (a service still stopping) are
// the session's: the next game does not record them again, and its end restores them.
TEST_F(SessionWiring, RecordsKeptFromAnEarlierRunAreAdoptedAndGoWithTheLastGame) {
    folder.Write(kServicesStoppedFile, "Other\r\n");
    system.FindService("Other")->running = false;
    host.runs.GameStarted(alpha);
    ASSERT_TRUE(host.Settle());
    EXPECT_EQ((std::vector<std::string>{"Other", "Shared", "OwnA", "Spared"}), Records(kServicesStoppedFile));
    GameEnds(alpha);
    EXPECT_EQ("", Stopped()) << "the kept record goes with the last game's end";
    EXPECT_FALSE(folder.Exists(kServicesStoppedFile));
}

}  // namespace
