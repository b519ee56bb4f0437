/*
 * Picks the main window's colours: the fixed dark set from the palette, or the system's colours of
 * the moment when high contrast counts as on. Whether it counts as on comes from a process-wide
 * atomic override. On and Off force the answer, and System leaves it to SPI_GETHIGHCONTRAST.
 * Because the override is atomic, a store on one thread and a load on another do not race.
 */
#include "ui/look/window_colours.h"

#include <atomic>

#include "ui/look/palette.h"

namespace {
// It starts as System, so until OverrideHighContrast is called, the answer is the system's.
std::atomic<HighContrastOverride> g_override{HighContrastOverride::System};

// This returns false when the query itself fails, as well as when the theme is off. A system that
// cannot answer therefore counts as not in high contrast.
bool SystemHighContrastOn() {
    HIGHCONTRASTA state = {};
    state.cbSize = sizeof(state);
    return ::SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(state), &state, 0) &&
           (state.dwFlags & HCF_HIGHCONTRASTON) != 0;
}
}  // namespace

WindowColours DarkWindowColours() {
    WindowColours colours = {};
    colours.titleBand = palette::kTitleBand;
    colours.middleBand = palette::kMiddleBand;
    colours.footerBand = palette::kFooterBand;
    colours.outerRing = palette::kOuterRing;
    colours.innerRing = palette::kInnerRing;
    colours.captionText = palette::kLightGrey;
    colours.logBackground = palette::kLogBackground;
    colours.logText = palette::kLogText;
    // The selected row keeps the log background, and only its text changes to a lighter green.
    colours.logSelectedBackground = palette::kLogBackground;
    colours.logSelectedText = palette::kLogTextSelected;
    colours.buttonInk = palette::kGreen;
    colours.buttonDisabledInk = palette::kLightGrey;
    return colours;
}

WindowColours SystemWindowColours() {
    WindowColours colours = {};
    colours.titleBand = ::GetSysColor(COLOR_BTNFACE);
    colours.middleBand = ::GetSysColor(COLOR_WINDOW);
    colours.footerBand = ::GetSysColor(COLOR_BTNFACE);
    colours.outerRing = ::GetSysColor(COLOR_WINDOWTEXT);
    colours.innerRing = ::GetSysColor(COLOR_BTNTEXT);
    colours.captionText = ::GetSysColor(COLOR_BTNTEXT);
    colours.logBackground = ::GetSysColor(COLOR_WINDOW);
    colours.logText = ::GetSysColor(COLOR_WINDOWTEXT);
    colours.logSelectedBackground = ::GetSysColor(COLOR_HIGHLIGHT);
    colours.logSelectedText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    colours.buttonInk = ::GetSysColor(COLOR_BTNTEXT);
    colours.buttonDisabledInk = ::GetSysColor(COLOR_GRAYTEXT);
    return colours;
}

WindowColours WindowColoursFor(bool highContrast) {
    return highContrast ? SystemWindowColours() : DarkWindowColours();
}

bool IsHighContrastOn() {
    switch (g_override.load()) {
    case HighContrastOverride::On: return true;
    case HighContrastOverride::Off: return false;
    case HighContrastOverride::System: break;
    }
    return SystemHighContrastOn();
}

void OverrideHighContrast(HighContrastOverride value) {
    g_override.store(value);
}
