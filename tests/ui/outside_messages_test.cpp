// Which messages the program's windows let in from a lower integrity level: Explorer's and a later
// start's, and none of the messages the program posts to itself, several of which carry pointers
// into its own memory that a message from another process must never reach.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "app/lower_integrity_messages.h"
#include "app/running_copy_window.h"
#include "runs/run_host.h"
#include "ui/main_window/main_dialog.h"

namespace {

TEST(OutsideMessages, EachWindowLetsInOnlyWhatComesFromOutside) {
    OutsideMessageIds ids;
    ids.taskbarCreated = TaskbarCreatedMessage();
    ids.trayCallback = WM_TRAYNOTIFY;
    ids.showRequest = RunningCopyWindow::ShowRequestMessage("OutsideMessagesTest");
    ASSERT_NE(0u, ids.taskbarCreated);
    ASSERT_NE(0u, ids.showRequest);
    const struct {
        const char* name;
        UINT message;
        bool intoMain;
        bool intoRunningCopy;
    } cases[] = {
        {"TaskbarCreated", ids.taskbarCreated, true, false},
        {"tray callback", WM_TRAYNOTIFY, true, false},
        {"show request", ids.showRequest, false, true},
        {"run log line (a pointer)", WM_RUNLOGLINE, false, false},
        {"command-line request (a pointer)", WM_COMMANDLINEREQUEST, false, false},
        {"run finished", WM_RUNFINISHED, false, false},
        {"game process ended", WM_GAMEPROCESSENDED, false, false},
        {"high contrast override", WM_OVERRIDEHIGHCONTRAST, false, false},
        {"show from start (posted by the copy's own window)", WM_SHOWFROMSTART, false, false},
        {"command", WM_COMMAND, false, false},
    };
    const auto main = MessagesLetIn(ProgramWindow::Main, ids);
    const auto copy = MessagesLetIn(ProgramWindow::RunningCopy, ids);
    for (const auto& c : cases) {
        EXPECT_EQ(c.intoMain, std::count(main.begin(), main.end(), c.message) == 1) << c.name;
        EXPECT_EQ(c.intoRunningCopy, std::count(copy.begin(), copy.end(), c.message) == 1) << c.name;
    }
}

// A registration that failed (0) is not let in, and the caller learns of it; real messages are.
TEST(OutsideMessages, LettingInReportsAFailedRegistration) {
    const HWND window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(LetInFromLowerIntegrity(window, {TaskbarCreatedMessage(), WM_TRAYNOTIFY}));
    EXPECT_FALSE(LetInFromLowerIntegrity(window, {TaskbarCreatedMessage(), 0}));
    ::DestroyWindow(window);
}

}  // namespace
