// The custom controls on the program's own dialog template, configured as the main dialog does.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <vector>

#include "ui/controls/caption_static.h"
#include "ui/controls/icon_button.h"
#include "ui/main_window/main_dialog.h"
#include "ui/look/palette.h"
#include "ui/res/resource.h"
#include "ui/look/window_colours.h"
#include "ui/toolkit/dialog_impl.h"
#include "tests/ui/control_fixture.h"

namespace {
// A HostDialog on the main template whose Boost button is attached as an IconButton and styled for
// the footer band. Each test drives the real control and reads the clicks the host records.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&controls);
        ASSERT_NE(nullptr, m_host.Create(nullptr));
        ::ShowWindow(m_host.m_hWnd, SW_SHOWNOACTIVATE);  // the mouse capture needs a visible window
        m_window = ::GetDlgItem(m_host.m_hWnd, IDC_BOOST);
        // Attach must succeed before ConfigureMainDialogButton gives the button the band colour as
        // the main dialog does.
        ASSERT_TRUE(m_button.Attach(m_window));
        ConfigureMainDialogButton(m_button, palette::kFooterBand);
    }
    void TearDown() override { m_host.DestroyWindow(); }

    // SendMessageA delivers the mouse message at once, with client coordinates packed into lParam,
    // so the button's state can be read right after the call.
    void Send(UINT message, int x, int y, WPARAM keys = 0) {
        ::SendMessageA(m_window, message, keys, MAKELPARAM(x, y));
    }

    HostDialog m_host;
    IconButton m_button;
    HWND m_window = nullptr;
};
}  // namespace

// Each gesture presses inside at (5,5). A move to (-50,-50) leaves the button, and the host gets a
// click only when the last point is back inside.
TEST_F(ControlsTest, AClickReachesTheParentOnlyWhenReleasedOverTheButton) {
    constexpr int kInside = 5;
    constexpr int kOutside = -50;
    struct Gesture {
        const char* name;
        std::vector<POINT> movesWhilePressed;
        std::size_t clicks;
    } gestures[] = {
        {"press and release", {}, 1},
        {"drag out and release outside", {{kOutside, kOutside}}, 0},
        {"drag out and back in", {{kOutside, kOutside}, {kInside, kInside}}, 1},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        m_host.clicks.clear();
        Send(WM_LBUTTONDOWN, kInside, kInside, MK_LBUTTON);
        EXPECT_TRUE(m_button.m_state & IconButton::kPressed);
        for (const POINT& point : gesture.movesWhilePressed) {
            Send(WM_MOUSEMOVE, point.x, point.y, MK_LBUTTON);
            // Only kInside and kOutside are used, so the pressed look must be on exactly when the
            // move was to kInside.
            EXPECT_EQ(point.x == kInside, (m_button.m_state & IconButton::kPressed) != 0) << "pressed look follows";
        }
        // The release comes where the last move left the pointer, or at the press point when there
        // were no moves.
        const POINT last =
            gesture.movesWhilePressed.empty() ? POINT{kInside, kInside} : gesture.movesWhilePressed.back();
        Send(WM_LBUTTONUP, last.x, last.y);
        EXPECT_FALSE(m_button.m_state & IconButton::kPressed);
        EXPECT_EQ(gesture.clicks, m_host.clicks.size());
        for (int id : m_host.clicks) EXPECT_EQ(IDC_BOOST, id);
    }
    // No gesture is under way now, so this lone release must not reach the host as a click.
    m_host.clicks.clear();
    Send(WM_LBUTTONUP, kInside, kInside);
    EXPECT_TRUE(m_host.clicks.empty()) << "a release without a press on the button sends nothing";
}

TEST_F(ControlsTest, AClickNeverTakesTheKeyboardFocus) {
    const HWND close = ::GetDlgItem(m_host.m_hWnd, IDC_CLOSE);
    ::SetFocus(close);
    // Pressing with the mouse must leave the focus on Close. The release that follows ends the
    // press.
    Send(WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(close, ::GetFocus());
    Send(WM_LBUTTONUP, 5, 5);
}

// The keys reach the button as the dialog manager hands them on: through IsDialogMessage, as the
// program's message loop does.
TEST_F(ControlsTest, SpaceAndEnterPressTheFocusedButton) {
    // Each key goes through IsDialogMessageA first, and only a message it does not handle is sent
    // straight to the button.
    const auto key = [&](UINT message, WPARAM code) {
        MSG msg = {m_window, message, code, 0, 0, {0, 0}};
        if (!::IsDialogMessageA(m_host.m_hWnd, &msg)) ::SendMessageA(m_window, message, code, 0);
    };
    struct Case {
        const char* name;
        WPARAM code;
        bool releaseElsewhere;  // the focus moves on before the key comes up
        bool disabled;
        std::size_t clicks;
    } cases[] = {
        {"Space", VK_SPACE, false, false, 1},
        {"Enter", VK_RETURN, false, false, 1},
        {"Space, then Tab before it comes up", VK_SPACE, true, false, 0},
        {"Space on a disabled button", VK_SPACE, false, true, 0},
        {"Enter on a disabled button", VK_RETURN, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::EnableWindow(m_window, TRUE);
        ::SetFocus(m_window);
        ASSERT_EQ(m_window, ::GetFocus());
        // The button is enabled and focused before each case, then disabled for the disabled
        // cases, which must yield no click.
        if (c.disabled) ::EnableWindow(m_window, FALSE);
        m_host.clicks.clear();
        key(WM_KEYDOWN, c.code);
        // Only Space on an enabled button is checked between down and up: it must look pressed yet
        // must not have clicked yet.
        if (c.code == VK_SPACE && !c.disabled) {
            EXPECT_TRUE(m_button.m_state & IconButton::kPressed) << "pressed while the space bar is down";
            EXPECT_TRUE(m_host.clicks.empty()) << "clicked only when it comes up";
        }
        // The focus moves to Close before the key comes up, so the button must drop its pressed
        // look without sending a click.
        if (c.releaseElsewhere) ::SetFocus(::GetDlgItem(m_host.m_hWnd, IDC_CLOSE));
        key(WM_KEYUP, c.code);
        EXPECT_FALSE(m_button.m_state & IconButton::kPressed);
        EXPECT_EQ(c.clicks, m_host.clicks.size());
        for (int id : m_host.clicks) EXPECT_EQ(IDC_BOOST, id);
    }
}

// Restore is enabled first so that the tab order reaches it. The list ends on Boost again to check
// the wrap from Close.
TEST_F(ControlsTest, TabMovesThroughBoostRestoreTheLogAndTheTitleBarsButtons) {
    ::EnableWindow(::GetDlgItem(m_host.m_hWnd, IDC_RESTORE), TRUE);
    const int order[] = {IDC_BOOST, IDC_RESTORE, IDC_LOG_LIST, IDC_MINIMIZE, IDC_CLOSE, IDC_BOOST};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        const HWND from = ::GetDlgItem(m_host.m_hWnd, order[i]);
        const HWND to = ::GetDlgItem(m_host.m_hWnd, order[i + 1]);
        // Each neighbouring pair is checked both ways: Tab forward from order[i] and Shift+Tab
        // back from order[i+1].
        EXPECT_EQ(order[i + 1], ::GetDlgCtrlID(::GetNextDlgTabItem(m_host.m_hWnd, from, FALSE)))
            << "Tab from " << order[i];
        EXPECT_EQ(order[i], ::GetDlgCtrlID(::GetNextDlgTabItem(m_host.m_hWnd, to, TRUE)))
            << "Shift+Tab from " << order[i + 1];
    }
}

// A second outline one line inside the border, in the ink of the border, only while focused.
TEST_F(ControlsTest, TheFocusedButtonShowsAFocusMark) {
    // Takes a fresh picture on each call. Row 1 is the gap that must stay in the band colour, and
    // every pixel of row 2 across the middle half must be green.
    const auto markRowIsInk = [&] {
        const Picture picture(m_window);
        int ink = 0;
        for (int x = picture.Width() / 4; x < picture.Width() * 3 / 4; ++x) ink += picture.At(x, 2) == palette::kGreen;
        EXPECT_EQ(palette::kFooterBand, picture.At(picture.Width() / 2, 1)) << "a gap between border and mark";
        // The expected count is the width of that middle half: for a width of 80, columns 20 to
        // 59, which is 40 pixels.
        return ink == picture.Width() * 3 / 4 - picture.Width() / 4;
    };
    ::SetFocus(::GetDlgItem(m_host.m_hWnd, IDC_CLOSE));
    EXPECT_FALSE(markRowIsInk());
    ::SetFocus(m_window);
    EXPECT_TRUE(markRowIsInk());
    ::SetFocus(::GetDlgItem(m_host.m_hWnd, IDC_CLOSE));
    EXPECT_FALSE(markRowIsInk());
}

// A boost disables the button it was started with; the keyboard focus goes on to the next control,
// so that Tab and the keys keep working.
TEST_F(ControlsTest, AButtonThatIsDisabledPassesTheFocusOn) {
    ::SetForegroundWindow(m_host.m_hWnd);
    ::SetFocus(m_window);
    // The dialog is brought to the foreground first so that SetFocus lands on the button. The
    // assert guards that premise before the button is disabled.
    ASSERT_EQ(m_window, ::GetFocus());
    ::EnableWindow(m_window, FALSE);  // restore is disabled too: the log is next
    EXPECT_EQ(::GetDlgItem(m_host.m_hWnd, IDC_LOG_LIST), ::GetFocus());
}

TEST_F(ControlsTest, EnabledButtonsAreGreenOnTheBandAndDisabledOnesGrey) {
    const COLORREF band = palette::kFooterBand;
    {
        // The corner (0,0) must show the band, the top middle the green border, (2, mid-height)
        // the flat face, and green caption pixels must lie within a 2-pixel inset.
        const Picture picture(m_window);
        EXPECT_EQ(band, picture.At(0, 0)) << "the corners merge with the band";
        EXPECT_EQ(palette::kGreen, picture.At(picture.Width() / 2, 0)) << "green border";
        EXPECT_EQ(band, picture.At(2, picture.Height() / 2)) << "flat face in the band colour";
        EXPECT_GT(picture.Count(palette::kGreen, 2), 0) << "green caption";
    }
    ::EnableWindow(m_window, FALSE);
    {
        const Picture picture(m_window);
        EXPECT_EQ(palette::kLightGrey, picture.At(picture.Width() / 2, 0)) << "grey border";
        EXPECT_GT(picture.Count(palette::kLightGrey, 2), 0) << "grey caption";
        EXPECT_EQ(0, picture.Count(palette::kGreen, 0)) << "nothing green";
    }
}

// Forced on, the state is the override's whatever the system says; back on the system's answer,
// Wine (which has no high-contrast theme) says off. The buttons then draw in the system's colours.
TEST_F(ControlsTest, HighContrastForcedOnDrawsTheButtonsInTheSystemsColours) {
    // Each override is read back at once through IsHighContrastOn. Setting System leaves the
    // system's own answer in force for the colour checks that follow.
    OverrideHighContrast(HighContrastOverride::On);
    EXPECT_TRUE(IsHighContrastOn());
    OverrideHighContrast(HighContrastOverride::Off);
    EXPECT_FALSE(IsHighContrastOn());
    OverrideHighContrast(HighContrastOverride::System);
    EXPECT_FALSE(IsHighContrastOn()) << "Wine switches no high-contrast theme on";

    // With true, WindowColoursFor takes the band, the log background and the selected log
    // background from system colours. With false it gives the dark set.
    const WindowColours system = WindowColoursFor(true);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), system.footerBand);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), system.logBackground);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), system.logSelectedBackground);
    EXPECT_TRUE(WindowColoursFor(false) == DarkWindowColours());

    // The button is restyled with the system set here; until now it still drew with the palette
    // from SetUp.
    ConfigureMainDialogButton(m_button, system.footerBand, system);
    {
        const Picture picture(m_window);
        EXPECT_EQ(system.footerBand, picture.At(0, 0)) << "the corners merge with the band";
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), picture.At(picture.Width() / 2, 0)) << "border in button text";
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), picture.At(2, picture.Height() / 2)) << "face in button face";
        EXPECT_GT(picture.Count(::GetSysColor(COLOR_BTNTEXT), 2), 0) << "caption in button text";
        EXPECT_EQ(0, picture.Count(palette::kGreen, 0)) << "nothing green";
    }
    ::EnableWindow(m_window, FALSE);
    // Once disabled, the border and the caption both switch to the system's gray-text colour.
    const Picture picture(m_window);
    EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), picture.At(picture.Width() / 2, 0)) << "disabled: gray text";
    EXPECT_GT(picture.Count(::GetSysColor(COLOR_GRAYTEXT), 2), 0);
}

// The window text is what a screen reader names the control by, so it follows the text drawn.
TEST_F(ControlsTest, CaptionStaticDrawsAndNamesItselfByTheNewText) {
    // The template gives the caption "-". After SetWindowTextA, both Text() and GetWindowTextA
    // must return the new string.
    CaptionStatic caption;
    const HWND window = ::GetDlgItem(m_host.m_hWnd, IDC_CAPTION);
    ASSERT_TRUE(caption.Attach(window));
    EXPECT_EQ("-", caption.Text());
    ::SetWindowTextA(window, "Tarvelo v1.09");
    EXPECT_EQ("Tarvelo v1.09", caption.Text());
    char text[32] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    EXPECT_STREQ("Tarvelo v1.09", text);
    LOGFONTA font = {};
    // GetObjectA returns the number of bytes written, so a zero fails the assert before the weight
    // is read.
    ASSERT_TRUE(::GetObjectA(caption.Font(), sizeof(font), &font));
    EXPECT_EQ(900, font.lfWeight);
}
