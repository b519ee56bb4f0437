// The game watch under Wine: copies of the stand-in game (a program with a window) in folders that
// the test's game lists name or exclude, started and ended for real. The watch learns of a start
// through the window event hook and of an end through a wait on the process handle, so this
// test's thread pumps messages while it waits, as the program's message loop does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autoboost/game_watch.h"
#include "engine/win32_system_control.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

// The watch posts this message to the report window when a watched process ends, with the process
// ID in wParam. It lies in the WM_APP range, so it cannot clash with system messages.
constexpr UINT kEndedMessage = WM_APP + 7;
// This is the default wait for a report in PumpUntil: 15 seconds before it gives up and returns
// false.
constexpr DWORD kReportTimeoutMs = 15000;

struct RecordingEvents final : IGameEvents {
    void OnGameStarted(const AutoGame& game, const std::vector<std::string>&) override {
        reports.push_back("started " + game.fileName);
    }
    void OnGameEnded(const AutoGame& game) override { reports.push_back("ended " + game.fileName); }
    std::vector<std::string> reports;
};

// A message-only window that hands the watch's end reports to it, as the main dialog does.
class ReportWindow {
public:
    // RegisterClassA's result goes unchecked. When an earlier fixture has already registered the
    // class, the call fails and the existing class, which has the same procedure, is used.
    ReportWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarveloGameWatchTest";
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
    }
    ~ReportWindow() { ::DestroyWindow(m_window); }
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    HWND Handle() const { return m_window; }
    // The watch's address goes into the window's user data. Until this is called, Procedure finds
    // null and the end message falls through to DefWindowProcA, so SetUp serves the watch before
    // any Start.
    void Serve(CGameWatch& watch) { ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&watch)); }

private:
    // Turns the posted end message back into a direct call on the watch. This runs on the thread
    // that pumps, as PumpUntil does.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* watch = reinterpret_cast<CGameWatch*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == kEndedMessage && watch) {
            watch->OnProcessEnded(static_cast<DWORD>(wParam));
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

// Handles this thread's messages (the hook's events among them) until the condition holds.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = kReportTimeoutMs) {
    // The deadline is built on a 64-bit tick count, so it cannot wrap during a test.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
        // The condition is checked only after the queue is drained, so reports that the messages
        // of this round delivered are counted.
        if (condition()) return true;
        // The condition is tested before the deadline, so a condition that holds at the last
        // moment still returns true.
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Pumps for a while; for the checks that something did not happen, after something else that
// happened later has been seen, or after a generous second.
void PumpFor(DWORD milliseconds) {
    // The condition never holds, so this always pumps for the full time, and PumpUntil's false is
    // ignored.
    PumpUntil([] { return false; }, milliseconds);
}

// True when any top-level window belongs to processId.
bool HasWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        bool found;
    } search{processId, false};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Once found stays set, and the callback returns TRUE, so enumeration always runs over
            // every window.
            s->found = s->found || owner == s->processId;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Returns false when the process cannot be opened, cannot be terminated, or is not signalled
// within 5 seconds. The wait makes sure the process is gone before a test starts pumping for its
// end report.
bool EndProgram(DWORD processId) {
    const unique_handle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    return process && ::TerminateProcess(process.get(), 0) &&
           ::WaitForSingleObject(process.get(), 5000) == WAIT_OBJECT_0;
}

class GameWatchUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        // A store's library with a game and the store's own launcher in it, and a tool elsewhere.
        for (const char* sub : {"Store", "Store\\Library", "Store\\Library\\Racer", "Store\\Library\\Shooter",
                                "Store\\Launcher", "Tools"}) {
            ::CreateDirectoryA(folder.File(sub).c_str(), nullptr);
        }
        // Four copies of one program. Only the folder each copy sits in decides whether it counts
        // as a game.
        for (const char* copy : {"Store\\Library\\Racer\\racer.exe", "Store\\Library\\Shooter\\shooter.exe",
                                 "Store\\Launcher\\launcher.exe", "Tools\\tool.exe"}) {
            ASSERT_TRUE(::CopyFileA(FixtureExe("tarvelo_game_program.exe").c_str(), folder.File(copy).c_str(), FALSE));
        }
        folder.Write("games.lst", "## the store's library\r\n*,*\\Store\\*,*,*\r\n");
        folder.Write("games_exclusion.lst", "*,*\\Store\\Launcher\\*,*,*\r\n");
        reports.Serve(watch);
    }
    // The watch stops before the programs are ended, so their ends produce no reports. Every copy
    // still running in the folder is then ended, so none carries over into the next test.
    void TearDown() override {
        watch.Stop();
        EndProcessesIn(folder.Path());
    }

    std::string Program(const char* path) const { return folder.File(path); }
    bool Reported(const std::vector<std::string>& expected) const { return events.reports == expected; }

    TestFolder folder;
    Win32SystemControl system;
    RecordingEvents events;
    ReportWindow reports;
    // Declared last, the watch is built after system and events and destroyed before them and
    // before the report window it is served by.
    CGameWatch watch{system, events};
};

// The tool lies outside Store and the launcher is excluded, so only racer may be reported, and all
// three are started.
TEST_F(GameWatchUnderWine, ReportsAGameThatStartsAndItsEndButNoOtherProgram) {
    ASSERT_TRUE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));
    EXPECT_TRUE(events.reports.empty());

    const DWORD tool = StartProgram(Program("Tools\\tool.exe"));
    const DWORD launcher = StartProgram(Program("Store\\Launcher\\launcher.exe"));
    ASSERT_NE(0u, tool);
    ASSERT_NE(0u, launcher);
    const DWORD racer = StartProgram(Program("Store\\Library\\Racer\\racer.exe"));
    ASSERT_NE(0u, racer);
    EXPECT_TRUE(PumpUntil([&] { return !events.reports.empty(); })) << "no report of the game's start";
    PumpFor(1000);  // the tool and the launcher started first: any report of theirs has come by now
    EXPECT_EQ((std::vector<std::string>{"started racer.exe"}), events.reports);
    // RunningGames counts only the game, not the tool or the launcher.
    EXPECT_EQ(1u, watch.RunningGames());

    ASSERT_TRUE(EndProgram(tool));
    ASSERT_TRUE(EndProgram(launcher));
    ASSERT_TRUE(EndProgram(racer));
    // The tool and launcher are ended first, so a second report that did come from them would make
    // the list compare unequal.
    EXPECT_TRUE(PumpUntil([&] { return events.reports.size() == 2; })) << "no report of the game's end";
    EXPECT_EQ((std::vector<std::string>{"started racer.exe", "ended racer.exe"}), events.reports);
    EXPECT_EQ(0u, watch.RunningGames());
}

// Two processes of the same racer.exe are counted and ended separately.
TEST_F(GameWatchUnderWine, ReportsTheEndOfEachGameProcess) {
    ASSERT_TRUE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));
    const DWORD racer = StartProgram(Program("Store\\Library\\Racer\\racer.exe"));
    ASSERT_TRUE(PumpUntil([&] { return events.reports.size() == 1; }));
    const DWORD secondRacer = StartProgram(Program("Store\\Library\\Racer\\racer.exe"));
    const DWORD shooter = StartProgram(Program("Store\\Library\\Shooter\\shooter.exe"));
    ASSERT_TRUE(PumpUntil([&] { return events.reports.size() == 3; }));
    EXPECT_EQ(3u, watch.RunningGames());

    ASSERT_TRUE(EndProgram(shooter));
    // Waits on the count rather than on the report list, so the report check below sees the state
    // after the shooter was dropped.
    EXPECT_TRUE(PumpUntil([&] { return watch.RunningGames() == 2; }));
    ASSERT_EQ(4u, events.reports.size());
    EXPECT_EQ("ended shooter.exe", events.reports.back());
    ASSERT_TRUE(EndProgram(racer));
    ASSERT_TRUE(EndProgram(secondRacer));
    EXPECT_TRUE(PumpUntil([&] { return events.reports.size() == 6; }));
    EXPECT_EQ("ended racer.exe", events.reports[4]);
    EXPECT_EQ("ended racer.exe", events.reports[5]);
    EXPECT_EQ(0u, watch.RunningGames());
}

// Games that already have windows when Start is called are found by Start itself.
TEST_F(GameWatchUnderWine, AGameAlreadyRunningIsReportedByTheStartOfTheWatch) {
    const DWORD shooter = StartProgram(Program("Store\\Library\\Shooter\\shooter.exe"));
    const DWORD tool = StartProgram(Program("Tools\\tool.exe"));
    ASSERT_NE(0u, shooter);
    ASSERT_NE(0u, tool);
    // Both have their windows before the watch begins.
    ASSERT_TRUE(WaitUntil([&] { return HasWindow(shooter) && HasWindow(tool); }));

    ASSERT_TRUE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));
    // Nothing is pumped before this check, so the start report must have been made inside Start.
    EXPECT_EQ((std::vector<std::string>{"started shooter.exe"}), events.reports) << "reported before Start returns";
    ASSERT_TRUE(EndProgram(shooter));
    EXPECT_TRUE(PumpUntil([&] { return events.reports.size() == 2; }));
    EXPECT_EQ("ended shooter.exe", events.reports.back());
}

// TOOL.EXE in the new list matches tool.exe, so the names are compared without regard to case.
TEST_F(GameWatchUnderWine, ReadsTheGameListsAfreshForEveryProgramThatStarts) {
    ASSERT_TRUE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));
    const DWORD tool = StartProgram(Program("Tools\\tool.exe"));
    ASSERT_NE(0u, tool);
    PumpFor(2000);
    ASSERT_TRUE(events.reports.empty());

    folder.Write("games_user.lst", "TOOL.EXE,*,*,*\r\n");
    ASSERT_NE(0u, StartProgram(Program("Tools\\tool.exe")));
    EXPECT_TRUE(PumpUntil([&] { return !events.reports.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"started tool.exe"}), events.reports);
    // The first copy was judged before games_user.lst existed, and a later list does not bring it
    // in.
    EXPECT_EQ(1u, watch.RunningGames()) << "the first copy was judged before the edit";
}

TEST_F(GameWatchUnderWine, StopForgetsTheGamesWithoutReportingAnEndAndOnlyOneWatchRuns) {
    ASSERT_TRUE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));
    RecordingEvents otherEvents;
    CGameWatch other(system, otherEvents);
    // A second watch is refused while one runs, and so is a second Start on the running watch.
    EXPECT_FALSE(other.Start(folder.Path(), reports.Handle(), kEndedMessage));
    EXPECT_FALSE(watch.Start(folder.Path(), reports.Handle(), kEndedMessage));

    const DWORD racer = StartProgram(Program("Store\\Library\\Racer\\racer.exe"));
    ASSERT_TRUE(PumpUntil([&] { return events.reports.size() == 1; }));
    watch.Stop();
    EXPECT_FALSE(watch.IsWatching());
    EXPECT_EQ(0u, watch.RunningGames());
    // Ended after Stop, racer gets no end report, and the shooter started next gets no start
    // report.
    ASSERT_TRUE(EndProgram(racer));
    ASSERT_NE(0u, StartProgram(Program("Store\\Library\\Shooter\\shooter.exe")));
    PumpFor(2000);
    EXPECT_EQ((std::vector<std::string>{"started racer.exe"}), events.reports);

    // Once stopped, another watch may run; it finds the shooter already running.
    EXPECT_TRUE(other.Start(folder.Path(), reports.Handle(), kEndedMessage));
    // The shooter already has its window, so the new watch reports it from inside Start.
    EXPECT_EQ((std::vector<std::string>{"started shooter.exe"}), otherEvents.reports);
    other.Stop();
}

}  // namespace
