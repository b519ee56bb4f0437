#include <gtest/gtest.h>

#include "ui/main_window/window_placement.h"

namespace {
RECT WorkArea() {
    RECT area = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}
}  // namespace

TEST(DockPosition, PutsTheWindowTheGapLeftOfTheRightEdgeOnTheBottomEdge) {
    struct Case {
        RECT window;
        RECT workArea;
        LONG gap;
        POINT expected;
    } cases[] = {
        {{0, 0, 523, 448}, {0, 0, 1280, 1024}, 10, {747, 576}},
        {{300, 200, 823, 648}, {0, 0, 1280, 984}, 10, {747, 536}},  // taskbar at the bottom; old position ignored
        {{0, 0, 100, 50}, {-1920, 0, 0, 1080}, 10, {-110, 1030}},   // a work area left of the primary origin
        {{0, 0, 400, 300}, {0, 40, 1920, 1080}, 10, {1510, 780}},   // taskbar at the top
        {{0, 0, 785, 672}, {0, 0, 2560, 1400}, 15, {1760, 728}},    // at 150%: the gap scaled with the window
    };
    for (const Case& c : cases) {
        const POINT corner = DockPosition(c.window, c.workArea, c.gap);
        EXPECT_EQ(c.expected.x, corner.x);
        EXPECT_EQ(c.expected.y, corner.y);
    }
}

// Against the monitors Wine reports (one, the Xvfb screen).
TEST(ClampMenuX, HoldsOnlyPointsOffEveryMonitorInsideTheNearestWorkArea) {
    const RECT area = WorkArea();
    struct Case {
        LONG x, y, expected;
    } cases[] = {
        {area.left + 10, area.top + 10, area.left + 10},      // on the monitor: unchanged
        {area.right - 1, area.bottom - 1, area.right - 1},    // its last pixel: unchanged
        {area.right + 500, area.top + 10, area.right},        // right of the screen
        {area.left - 500, area.top + 10, area.left},          // left of the screen
        {area.right + 500, area.bottom + 500, area.right},    // below and right: nearest monitor
        {area.left + 10, area.bottom + 500, area.left + 10},  // only below: x already inside
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ClampMenuX(c.x, c.y)) << c.x << "," << c.y;
}
