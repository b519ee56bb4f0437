// The custom controls at the display scale this test runs at: the Wine prefix's LogPixels, which
// the display-scale test (tests/e2e/display_scales.sh) sets to 96, 120, 144 and 192 DPI in turn.
// Fonts must be made for the window's DPI, and the buttons' borders, corners and pressed shift
// must be scaled; each row of the table holds what one scale must look like.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "ui/bold_text_static.h"
#include "ui/dpi.h"
#include "ui/icon_button.h"
#include "ui/main_dlg.h"
#include "ui/palette.h"
#include "ui/res/resource.h"
#include "tests/ui/control_fixture.h"

namespace {
struct Scale {
    UINT dpi;
    LONG dialogFontHeight;  // 9 points at this DPI, as the dialog manager makes the template's font
    LONG secondTextHeight;  // 13 pixels at 96 DPI
    int line;               // border width: 1 pixel at 96 DPI
    int cornerCut;          // pixels of the top row left of the rounded border (4-pixel corners at 96 DPI)
};
constexpr Scale kScales[] = {
    {96, -12, 13, 1, 1},
    {120, -15, 16, 1, 1},
    {144, -18, 20, 2, 2},
    {192, -24, 26, 2, 2},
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
    CIconButton m_button;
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
    EXPECT_EQ(m_scale->dialogFontHeight, FontHeight(m_button.m_captionHoverFont.get()));
    EXPECT_EQ(m_scale->secondTextHeight, FontHeight(m_button.m_secondTextFont.get()));

    CBoldTextStatic caption;
    ASSERT_TRUE(caption.Attach(::GetDlgItem(m_host.m_hWnd, IDC_CAPTION)));
    EXPECT_EQ(m_scale->dpi, caption.Dpi());
    EXPECT_EQ(m_scale->dialogFontHeight, FontHeight(caption.m_font.get()));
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

// A button as attaching leaves it shows the question-mark icon, 32 pixels at 96 DPI, 20 pixels from
// its left edge: both scale, and the image is the one made nearest that size.
TEST_F(ScaledControls, AButtonsIconIsDrawnAtTheScaledSizeAndMargin) {
    SCOPED_TRACE(m_scale->dpi);
    const HWND plain = ::GetDlgItem(m_host.m_hWnd, IDC_RESTORE);
    CIconButton button;
    ASSERT_TRUE(button.Attach(plain));
    ::EnableWindow(plain, TRUE);
    ::SetWindowPos(plain, nullptr, 0, 0, ScaleToDpi(200, m_scale->dpi), ScaleToDpi(40, m_scale->dpi),
                   SWP_NOMOVE | SWP_NOZORDER);
    const Picture picture(plain);
    const int margin = ScaleToDpi(20, m_scale->dpi);
    const int size = ScaleToDpi(32, m_scale->dpi);
    // The face is a vertical gradient: on each row, the pixel just inside the left border is the
    // face's colour there, and the icon is what differs from it.
    const int line = m_scale->line;
    const int searchRight = margin + size + ScaleToDpi(5, m_scale->dpi);
    RECT icon = {searchRight, picture.Height(), 0, 0};
    for (int y = line; y < picture.Height() - line; ++y) {
        const COLORREF face = picture.At(line, y);
        for (int x = line; x < searchRight; ++x) {
            if (picture.At(x, y) == face) continue;
            icon.left = std::min<LONG>(icon.left, x);
            icon.right = std::max<LONG>(icon.right, x + 1);
            icon.top = std::min<LONG>(icon.top, y);
            icon.bottom = std::max<LONG>(icon.bottom, y + 1);
        }
    }
    EXPECT_GE(icon.left, margin);
    EXPECT_LE(icon.right, margin + size);
    EXPECT_GE(icon.right - icon.left, size * 3 / 4) << "the icon fills most of its " << size << "-pixel square";
    EXPECT_GE(icon.bottom - icon.top, size * 3 / 4);
}
