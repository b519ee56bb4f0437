#pragma once
// The colours the main window draws with. The designed look is dark bands with green ink; when
// the user has a high-contrast theme on, the window takes the system's colours instead, so that
// it reads like every other window of that theme.
#include <windows.h>

struct WindowColours {
    COLORREF titleBand;
    COLORREF middleBand;
    COLORREF footerBand;
    COLORREF outerRing;
    COLORREF innerRing;
    COLORREF captionText;  // the title line on the title band
    COLORREF logBackground;
    COLORREF logText;
    COLORREF logSelectedBackground;
    COLORREF logSelectedText;
    COLORREF buttonInk;  // the enabled buttons' outline, caption and focus mark
    COLORREF buttonDisabledInk;

    friend bool operator==(const WindowColours&, const WindowColours&) = default;
};

// The designed dark look.
WindowColours DarkWindowColours();
// The system's colours of the moment: window and window text for the log, button face and text
// for the bands and buttons, highlight for the selected row, gray text for what is disabled.
WindowColours SystemWindowColours();
WindowColours WindowColoursFor(bool highContrast);

// Whether a high-contrast theme is on (SPI_GETHIGHCONTRAST), unless an override says otherwise.
bool IsHighContrastOn();

// Tests force the answer, as systems without a high-contrast theme (Wine) cannot switch one on.
enum class HighContrastOverride : WPARAM { System, On, Off };
void OverrideHighContrast(HighContrastOverride value);
