// A later start finds the running copy's window in its session and asks it to show itself, through
// real message-only windows under Wine. Each test uses a name of its own, apart from the program's.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "app/running_copy_window.h"

namespace {

std::string TestName(const char* test) {
    return std::string("RunningCopyWindowTest-") + test + "-" + std::to_string(::GetCurrentProcessId());
}

// Dispatches this thread's messages for a while, as the copy's message loop would.
void DispatchFor(DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (::GetTickCount64() < end) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
        ::Sleep(5);
    }
}

TEST(RunningCopyWindow, ALaterStartFindsTheCopyAndItsRequestReachesTheCopy) {
    const std::string name = TestName("ask");
    EXPECT_FALSE(RunningCopyWindow::ExistsInThisSession(name));
    EXPECT_FALSE(RunningCopyWindow::AskToShow(name));  // no copy: nothing to ask

    int requests = 0;
    auto copy = std::make_unique<RunningCopyWindow>(name);
    ASSERT_TRUE(copy->Create(::GetModuleHandleA(nullptr), [&requests] { ++requests; }));
    EXPECT_TRUE(RunningCopyWindow::ExistsInThisSession(name));
    EXPECT_TRUE(RunningCopyWindow::AskToShow(name));
    DispatchFor(200);
    EXPECT_EQ(1, requests);

    // The handler changes as the copy goes from waiting to running.
    int shows = 0;
    copy->SetShowRequestHandler([&shows] { ++shows; });
    EXPECT_TRUE(RunningCopyWindow::AskToShow(name));
    DispatchFor(200);
    EXPECT_EQ(1, requests);
    EXPECT_EQ(1, shows);

    copy.reset();
    EXPECT_FALSE(RunningCopyWindow::ExistsInThisSession(name));
}

// Copies of other names (another build, a test) neither answer for this one nor get its request.
TEST(RunningCopyWindow, ACopyOfAnotherNameIsNotThisOne) {
    int requests = 0;
    RunningCopyWindow other(TestName("other"));
    ASSERT_TRUE(other.Create(::GetModuleHandleA(nullptr), [&requests] { ++requests; }));
    EXPECT_FALSE(RunningCopyWindow::ExistsInThisSession(TestName("this")));
    EXPECT_FALSE(RunningCopyWindow::AskToShow(TestName("this")));
    ::PostMessageA(
        ::FindWindowExA(HWND_MESSAGE, nullptr, ("Tarvelo.RunningCopy." + TestName("other")).c_str(), nullptr),
        RunningCopyWindow::ShowRequestMessage(TestName("this")), 0, 0);
    DispatchFor(200);
    EXPECT_EQ(0, requests);
}

}  // namespace
