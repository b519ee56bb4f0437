/*
 * Checks that GetWindowTextString returns a window's whole text, from empty through multibyte
 * UTF-8 to thousands of characters, and that it gives an empty string for a destroyed window.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/window_text.h"

TEST(GetWindowTextString, ReturnsTheWholeTextOfAWindow) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"short", "Tarvelo v1.09"},
        {"UTF-8 beyond Latin", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC"},  // "Привет €"
        {"longer than any fixed buffer", std::string(5000, 'x') + "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh parentless STATIC popup, destroyed after its check, so no text
        // carries over between cases.
        const HWND window =
            ::CreateWindowExA(0, "STATIC", c.text.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(c.text, GetWindowTextString(window));
        ::DestroyWindow(window);
    }
}

TEST(GetWindowTextString, IsEmptyForAWindowThatDoesNotExist) {
    const HWND window =
        ::CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    ::DestroyWindow(window);
    // The handle keeps its old value after DestroyWindow, so this asks about a window that no
    // longer exists.
    EXPECT_EQ("", GetWindowTextString(window));
}
