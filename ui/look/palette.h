#pragma once
// The main window's colours and fixed pixel geometry, shared by the window painting and the
// custom controls that sit on its bands.
#include <windows.h>

namespace palette {
inline constexpr COLORREF kTitleBand = RGB(50, 50, 50);
inline constexpr COLORREF kMiddleBand = RGB(90, 90, 90);  // also behind every log row
inline constexpr COLORREF kFooterBand = RGB(70, 70, 70);
inline constexpr COLORREF kOuterRing = RGB(20, 20, 20);
inline constexpr COLORREF kInnerRing = RGB(120, 120, 120);
inline constexpr COLORREF kLogText = RGB(0, 255, 0);
inline constexpr COLORREF kLogTextSelected = RGB(150, 255, 150);
inline constexpr COLORREF kLogBackground = kMiddleBand;
inline constexpr COLORREF kGreen = RGB(0, 255, 0);          // enabled button borders and captions
inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);  // disabled buttons, the caption line
inline constexpr BYTE kWindowAlpha = 240;                   // slightly translucent; opaque in high contrast

// Pixels of the client area at 96 DPI, scaled to the window's DPI; they do not follow the dialog font.
inline constexpr int kTitleBandHeight = 30;
inline constexpr int kFooterBandHeight = 50;
inline constexpr int kFrameRingWidth = 1;  // each of the two rings
inline constexpr int kLogRowHeight = 20;   // at least; more when the font's line needs it
inline constexpr int kLogRowTextInset = 2;
}  // namespace palette
