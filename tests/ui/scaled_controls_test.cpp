// The custom controls at the display scale this test runs at: the Wine prefix's LogPixels, which
// the display-scale test (tests/e2e/display_scales.sh) sets to 96, 120, 144 and 192 DPI in turn.
// Fonts must be made for the window's DPI, and the buttons' borders, corners and pressed shift
// must be scaled; each row of the table holds what one scale must look like.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "ui/controls/caption_static.h"
#include "ui/look/dpi.h"
#include "ui/controls/icon_button.h"
#include "ui/main_window/main_dialog.h"
#include "ui/look/palette.h"
#include "ui/res/resource.h"
#include "tests/ui/control_fixture.h"

namespace {
struct Scale {
    UINT dpi;
    LONG dialogFontHeight;  // 9 points at this DPI, as the dialog manager makes the template's font
    int line;               // border width: 1 pixel at 96 DPI
    int cornerCut;          // pixels of the top row left of the rounded border (4-pixel corners at 96 DPI)
};
constexpr Scale kScales[] = {
    {96, -12, 1, 1},
    {120, -15, 1, 1},
    {144, -18, 2, 2},
    {192, -24, 2, 2},
};

LONG FontHeight(HGDIOBJ font) {
    LOGFONTA record = {};
    return ::GetObjectA(font, sizeof(record), &record) ? record.lfHeight : 0;
}

class ScaledControls : public ::testing::Test {
protected:
    void SetUp() override {
        const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&controls);
        ASSERT_NE(nullptr, m_host.Create(nullptr));
        ::ShowWindow(m_host.m_hWnd, SW_SHOWNOACTIVATE);
        const UINT dpi = WindowDpi(m_host.m_hWnd);
        if (const char* expected = std::getenv("TARVELO_EXPECTED_DPI")) {
            ASSERT_EQ(static_cast<UINT>(std::atoi(expected)), dpi) << "the prefix runs at another scale";
        }
        for (const Scale& scale : kScales) {
            if (scale.dpi == dpi) m_scale = &scale;
        }
        ASSERT_NE(nullptr, m_scale) << "no expectations for " << dpi << " DPI";
        m_window = ::GetDlgItem(m_host.m_hWnd, IDC_BOOST);
        ASSERT_TRUE(m_button.Attach(m_window));
        ConfigureMainDialogButton(m_button, palette::kFooterBand);
    }
    void TearDown() override { m_host.DestroyWindow(); }

    HostDialog m_host;
    IconButton m_button;
    HWND m_window = nullptr;
    const Scale* m_scale = nullptr;
};
}  // namespace

TEST_F(ScaledControls, FontsAreMadeForTheWindowsDpi) {
    SCOPED_TRACE(m_scale->dpi);
    const auto dialogFont = reinterpret_cast<HGDIOBJ>(::SendMessageA(m_host.m_hWnd, WM_GETFONT, 0, 0));
    EXPECT_EQ(m_scale->dialogFontHeight, FontHeight(dialogFont));
    EXPECT_EQ(m_scale->dpi, m_button.Dpi());
    EXPECT_EQ(m_scale->dialogFontHeight, FontHeight(m_button.m_captionFont.get()));

    CaptionStatic caption;
    ASSERT_TRUE(caption.Attach(::GetDlgItem(m_host.m_hWnd, IDC_CAPTION)));
    EXPECT_EQ(m_scale->dpi, caption.Dpi());
    EXPECT_EQ(m_scale->dialogFontHeight, FontHeight(caption.Font()));
}

TEST_F(ScaledControls, ButtonBordersCornersAndThePressedShiftAreScaled) {
    SCOPED_TRACE(m_scale->dpi);
    const COLORREF band = palette::kFooterBand;
    const int line = m_scale->line;
    const Picture picture(m_window);
    const int w = picture.Width();
    const int h = picture.Height();
    for (int i = 0; i < line; ++i) {
        EXPECT_EQ(palette::kGreen, picture.At(w / 2, i)) << "top border row " << i;
        EXPECT_EQ(palette::kGreen, picture.At(i, h / 2)) << "left border column " << i;
        EXPECT_EQ(band, picture.At(w - 1 - i, h / 2)) << "free column " << i << " right of the border";
        EXPECT_EQ(palette::kGreen, picture.At(w - 1 - line - i, h / 2)) << "right border column " << i;
    }
    EXPECT_EQ(band, picture.At(w / 2, line)) << "the face starts below the border";
    EXPECT_EQ(band, picture.At(line, h / 2)) << "the face starts right of the border";
    for (int x = 0; x < m_scale->cornerCut; ++x) EXPECT_EQ(band, picture.At(x, 0)) << "corner, x " << x;
    EXPECT_EQ(palette::kGreen, picture.At(m_scale->cornerCut, 0)) << "the top border after the corner";

    const RECT caption = picture.Bounds(palette::kGreen, 3 * line);
    ASSERT_LT(caption.left, caption.right) << "a green caption";
    ::SendMessageA(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    const RECT pressed = Picture(m_window).Bounds(palette::kGreen, 3 * line);
    ::SendMessageA(m_window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(caption.left + line, pressed.left);
    EXPECT_EQ(caption.top + line, pressed.top);
    EXPECT_EQ(caption.right + line, pressed.right);
    EXPECT_EQ(caption.bottom + line, pressed.bottom);
}

// The focus mark is a second outline one line inside the border, a line away from it.
TEST_F(ScaledControls, TheFocusMarkIsScaled) {
    SCOPED_TRACE(m_scale->dpi);
    const int line = m_scale->line;
    ::SetFocus(m_window);
    const Picture picture(m_window);
    const int x = picture.Width() / 2;
    for (int i = 0; i < line; ++i) {
        EXPECT_EQ(palette::kGreen, picture.At(x, i)) << "border row " << i;
        EXPECT_EQ(palette::kFooterBand, picture.At(x, line + i)) << "gap row " << i;
        EXPECT_EQ(palette::kGreen, picture.At(x, 2 * line + i)) << "mark row " << i;
    }
    EXPECT_EQ(palette::kFooterBand, picture.At(x, 3 * line)) << "the face inside the mark";
}
