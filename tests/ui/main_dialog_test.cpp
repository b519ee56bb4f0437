// The real main dialog on this thread, as the program runs it, with the fake system under its runs
// and its folder (this exe's own, which no other test uses) holding the lists, state files,
// Settings.ini and Tmp.ini. The test is the window's thread: it pumps the messages itself, so it
// sees each change of the window the moment the window does, and acts as fast as a click could.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/paths.h"
#include "app/settings.h"
#include "autoboost/game_watch.h"
#include "lists/state_files.h"
#include "online/site.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/wine_system.h"
#include "tests/online/local_http_server.h"
#include "ui/main_window/main_dialog.h"

namespace {

constexpr const char* kService = "TarveloDialogTestService";

bool WriteText(const std::string& path, const std::string& text) {
    const unique_hfile file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Dispatches one message, or waits up to 20 ms for one; sent messages are handled inside.
void PumpOnce() {
    MSG message;
    if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
        return;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
}

// Pumps until done() holds, checking after every message; false after a minute.
bool PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG end = ::GetTickCount64() + 60000;
    while (!done()) {
        if (::GetTickCount64() > end) return false;
        PumpOnce();
    }
    return true;
}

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
            s->found = s->found || owner == s->processId;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void PumpFor(DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (::GetTickCount64() < end) PumpOnce();
}

struct MenuClick {
    int row = 0;                       // 0-based
    std::atomic<bool> checked{false};  // the row's check mark as the menu opened
};

// On a thread of its own: waits for the tray menu to open, then clicks its row with the pointer,
// as the user would. The window's thread is inside the menu meanwhile.
DWORD WINAPI ClickMenuRow(LPVOID clickParameter) {
    auto* click = static_cast<MenuClick*>(clickParameter);
    const int row = click->row;
    for (int i = 0; i < 3000; ++i, ::Sleep(10)) {
        const HWND menuWindow = ::FindWindowA("#32768", nullptr);
        if (!menuWindow || !::IsWindowVisible(menuWindow)) continue;
        const auto menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        RECT rect = {};
        if (!menu || !::GetMenuItemRect(nullptr, menu, static_cast<UINT>(row), &rect)) continue;
        click->checked = (::GetMenuState(menu, static_cast<UINT>(row), MF_BYPOSITION) & MF_CHECKED) != 0;
        ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        INPUT clicks[2] = {};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, clicks, sizeof(INPUT));
        return 1;
    }
    return 0;
}

constexpr int kAutoBoostRow = 2;  // "Boost automatically" in the tray menu

class MainDialogRuns : public ::testing::Test {
protected:
    void SetUp() override {
        folder = GetModuleFolder();
        g_tmpIniPath = JoinPath(folder, "Tmp.ini");
        g_settingsIniPath = JoinPath(folder, "Settings.ini");
        for (const char* file : {kServicesStoppedFile, kProcessStoppedFile, kRaisedPriorityFile, "Tmp.ini"}) {
            RemoveFile(JoinPath(folder, file));
        }
        ASSERT_TRUE(WriteText(JoinPath(folder, "services.lst"), std::string(kService) + ",*,*\r\n"));
        // Nowhere to fetch a version from unless a test serves one.
        ASSERT_TRUE(WriteText(g_settingsIniPath, "[Settings]\r\n" + std::string(kUpdateInfoUrlKey) +
                                                     "=http://127.0.0.1:" + std::to_string(UnusedLocalPort()) +
                                                     "/version\r\n"));
        system.services = {{{kService, "Dialog test service", ""}, true}};
    }

    // The dialog lives on to the end of the process, as in the program: its workers may still run.
    MainDialog& OpenDialog() {
        auto* dialog = new MainDialog(system);
        EXPECT_TRUE(dialog->Create(nullptr));
        return *dialog;
    }

    static bool Enabled(const MainDialog& dialog, int id) {
        return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE;
    }
    static bool ShowsRestored(const MainDialog& dialog) {
        return Enabled(dialog, IDC_BOOST) && !Enabled(dialog, IDC_RESTORE);
    }
    static void Close(MainDialog& dialog) { dialog.DestroyWindow(); }

    // Opens the tray menu with a right click on the icon and chooses its row; wasChecked tells
    // whether the row bore a check mark as the menu opened.
    static bool ChooseTrayMenuRow(MainDialog& dialog, int row, bool* wasChecked = nullptr) {
        MenuClick click;
        click.row = row;
        const unique_handle clicker(::CreateThread(nullptr, 0, ClickMenuRow, &click, 0, nullptr));
        if (!clicker) return false;
        // What a shell at NOTIFYICON_VERSION_4 sends for a right click, with the cursor's place.
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        ::PostMessageA(dialog.m_hWnd, WM_TRAYNOTIFY, MAKEWPARAM(cursor.x, cursor.y),
                       MAKELPARAM(WM_CONTEXTMENU, kTrayIconId));
        DWORD clicked = 0;
        const bool chosen =
            PumpUntil([&] { return ::WaitForSingleObject(clicker.get(), 0) == WAIT_OBJECT_0; }) &&
            ::GetExitCodeThread(clicker.get(), &clicked) && clicked == 1 && PumpUntil([] {
                return !::FindWindowA("#32768", nullptr) || !::IsWindowVisible(::FindWindowA("#32768", nullptr));
            });
        if (wasChecked) *wasChecked = click.checked;
        return chosen;
    }

    std::string folder;
    FakeSystemControl system;
};

// Boost comes on as the start-up restore ends, Restore as a boost ends, Boost as a restore ends: a
// click at that very moment starts the next run. The buttons used to be enabled by the worker
// before its thread had let go of its slot, and such a click was dropped without a word.
TEST_F(MainDialogRuns, AClickTheMomentAButtonComesOnStartsTheRun) {
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); })) << "the start-up ends";

    // The first Boost goes in the moment the start-up restore has ended.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        system.startRequests.clear();
        dialog.OnBoost();
        ASSERT_TRUE(PumpUntil([&] { return Enabled(dialog, IDC_RESTORE); })) << "the boost was dropped";
        dialog.OnRestore();  // at once, before anything else is handled
        ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); })) << "the restore was dropped";
        EXPECT_EQ(1u, system.startRequests.size()) << "the service is started again";
        EXPECT_FALSE(Exists(JoinPath(folder, kServicesStoppedFile)));

        // And the other way round: Boost right as the restore ends.
        dialog.OnBoost();
        ASSERT_TRUE(PumpUntil([&] { return Enabled(dialog, IDC_RESTORE); }));
        dialog.OnRestore();
        ASSERT_TRUE(PumpUntil([&] { return Enabled(dialog, IDC_BOOST); }));
        dialog.OnBoost();
        ASSERT_TRUE(PumpUntil([&] { return Enabled(dialog, IDC_RESTORE); })) << "the boost was dropped";
        EXPECT_TRUE(Exists(JoinPath(folder, kServicesStoppedFile)));
        dialog.OnRestore();
        ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); }));
    }
    Close(dialog);
}

// Tmp.ini says the automatic boost is on only once the game watch runs: a switch whose watch could
// not start is not remembered as on.
TEST_F(MainDialogRuns, AutoBoostIsRememberedAsOnOnlyOnceTheGameWatchRuns) {
    struct NoGames final : IGameEvents {
        void OnGameStarted(const AutoGame&, const std::vector<std::string>&) override {}
        void OnGameEnded(const AutoGame&) override {}
    } events;
    // Only one watch runs in a process at a time: while this one runs, the dialog's cannot start.
    CGameWatch otherWatch(system, events);
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); }));
    ASSERT_TRUE(otherWatch.Start(folder, dialog.m_hWnd, WM_APP + 19));
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow));
    EXPECT_EQ(0, ReadSettingInt(kSettingsSection, "AutoBoost", 0, g_tmpIniPath)) << "on, with no watch running";

    otherWatch.Stop();
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow));
    EXPECT_EQ(1, ReadSettingInt(kSettingsSection, "AutoBoost", 0, g_tmpIniPath)) << "the watch runs now";
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow));
    EXPECT_EQ(0, ReadSettingInt(kSettingsSection, "AutoBoost", 1, g_tmpIniPath)) << "switched off again";
    Close(dialog);
}

// The start-up restore is held at its first change until the test lets it go.
class StartupHeld : public MainDialogRuns {
protected:
    void SetUp() override {
        MainDialogRuns::SetUp();
        system.services[0].running = false;
        ASSERT_TRUE(WriteText(JoinPath(folder, kServicesStoppedFile), std::string(kService) + "\r\n"));
        entered.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
        release.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
        system.beforeChange = [this](const std::string&) {
            ::SetEvent(entered.get());
            ::WaitForSingleObject(release.get(), 60000);
        };
    }
    void TearDown() override { ::SetEvent(release.get()); }

    bool StartupRestoreHeld() {
        return PumpUntil([&] { return ::WaitForSingleObject(entered.get(), 0) == WAIT_OBJECT_0; });
    }

    unique_handle entered;
    unique_handle release;
};

// Exit during a long start-up restore must not cost the first start its balloon.
TEST_F(StartupHeld, FirstRunIsRememberedOnlyOnceTheBalloonHasBeenShown) {
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(StartupRestoreHeld());
    PumpFor(500);
    EXPECT_EQ(1, ReadSettingInt(kSettingsSection, "FirstRun", 1, g_tmpIniPath)) << "no balloon yet";
    ::SetEvent(release.get());
    ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); }));
    NOTIFYICONDATAA probe = {};
    probe.cbSize = NOTIFYICONDATAA_V3_SIZE;
    probe.hWnd = dialog.m_hWnd;
    probe.uID = kTrayIconId;
    ASSERT_TRUE(::Shell_NotifyIconA(NIM_MODIFY, &probe)) << "the tray icon is there to carry the balloon";
    EXPECT_EQ(0, ReadSettingInt(kSettingsSection, "FirstRun", 1, g_tmpIniPath)) << "the balloon was shown";
    Close(dialog);
}

// No offer of a newer version may appear in the middle of the start-up restore.
TEST_F(StartupHeld, TheSilentUpdateCheckWaitsForTheStartupRestore) {
    LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Serve("/version", "0.0.1\r\n");
    ASSERT_TRUE(WriteText(g_settingsIniPath,
                          "[Settings]\r\n" + std::string(kUpdateInfoUrlKey) + "=" + server.Url("/version") + "\r\n"));
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(StartupRestoreHeld());
    PumpFor(3000);  // a check started with the window asks within a second
    EXPECT_EQ(0, server.RequestCount()) << "the check asked while the start-up restore ran";
    ::SetEvent(release.get());
    ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); }));
    EXPECT_TRUE(PumpUntil([&] { return server.AnsweredCount() == 1; })) << "the check follows the restore";
    Close(dialog);
}

// The automatic boost switched on from the tray menu while the start-up restore runs, with the
// stand-in game (known to the fake system under a listed name) started before or after the
// restore has ended. The switch used to be turned on twice, the second time by the end of the
// start-up restore, whose watch could not start beside the first: the menu then showed it off
// while Tmp.ini said on, no later game was boosted, and the boost of a game already running was
// handed to the user, never to be restored by the game's end.
class AutoBoostDuringStartup : public StartupHeld {
protected:
    void SetUp() override {
        StartupHeld::SetUp();
        ASSERT_TRUE(WriteText(JoinPath(folder, "games.lst"), "racer.exe,*,*,*\r\n"));
    }
    void TearDown() override {
        if (game) EndGame();
        StartupHeld::TearDown();
    }

    // Started for real, so that the watch sees its window and its end; the fake system tells the
    // watch and the boost its path.
    void StartGame() {
        game = StartProgram(FixtureExe("tarvelo_game_program.exe"));
        ASSERT_NE(0u, game);
        FakeProcess process;
        process.info = {game, "racer.exe", "C:\\Games\\racer.exe"};
        system.processes.push_back(process);
    }
    void EndGame() {
        const unique_handle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, game));
        ASSERT_TRUE(process && ::TerminateProcess(process.get(), 0));
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.get(), 10000));
        game = 0;
    }
    static bool ShowsBoosted(const MainDialog& dialog) {
        return !Enabled(dialog, IDC_BOOST) && Enabled(dialog, IDC_RESTORE);
    }

    DWORD game = 0;
};

TEST_F(AutoBoostDuringStartup, StaysOnAndBoostsAGameThatStartsLater) {
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(StartupRestoreHeld());
    bool checked = true;
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow, &checked));
    EXPECT_FALSE(checked) << "on before it was switched on";
    ::SetEvent(release.get());
    ASSERT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); }));
    EXPECT_EQ(1, ReadSettingInt(kSettingsSection, "AutoBoost", 0, g_tmpIniPath));

    StartGame();
    EXPECT_TRUE(PumpUntil([&] { return ShowsBoosted(dialog); })) << "the game was not boosted";
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow, &checked));
    EXPECT_TRUE(checked) << "the menu showed the automatic boost off while Tmp.ini said on";
    EXPECT_EQ(0, ReadSettingInt(kSettingsSection, "AutoBoost", 1, g_tmpIniPath)) << "switched off";
    Close(dialog);
}

TEST_F(AutoBoostDuringStartup, RestoresTheBoostOfAGameRunningAsTheRestoreEndsWhenTheGameEnds) {
    StartGame();
    ASSERT_TRUE(PumpUntil([&] { return HasWindow(game); })) << "the game has no window to be found by";
    MainDialog& dialog = OpenDialog();
    ASSERT_TRUE(StartupRestoreHeld());
    ASSERT_TRUE(ChooseTrayMenuRow(dialog, kAutoBoostRow));
    ::SetEvent(release.get());
    ASSERT_TRUE(PumpUntil([&] { return ShowsBoosted(dialog); })) << "the running game was not boosted";

    EndGame();
    // After the grace period that a launcher's hand-over gets.
    EXPECT_TRUE(PumpUntil([&] { return ShowsRestored(dialog); })) << "the boost was not restored automatically";
    EXPECT_FALSE(Exists(JoinPath(folder, kServicesStoppedFile))) << "the service was not started again";
    Close(dialog);
}

}  // namespace
