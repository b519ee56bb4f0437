/*
 * Checks that a test executable runs under Wine with the UTF-8 code page.
 */
#include <gtest/gtest.h>
#include <windows.h>
TEST(Smoke, RunsUnderWine) {
    char path[MAX_PATH] = {};
    EXPECT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(65001u, GetACP()) << "test exes carry the UTF-8 code page manifest";
}
