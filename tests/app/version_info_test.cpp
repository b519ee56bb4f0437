/*
 * Checks that a file's version strings come from its first translation only. It uses a versioned
 * fixture, an unversioned one, a missing path and the running test executable. A key that is only
 * in the second table, in no table, in a file with no version resource or in no file at all gives
 * an empty string.
 */
#include <gtest/gtest.h>

#include "app/paths.h"
#include "app/version_info.h"
#include "tests/app/scratch_folder.h"

namespace {

struct VersionCase {
    const char* name;
    std::string path;
    const char* key;
    const char* value;
};

TEST(VersionStrings, ComeFromTheFirstTranslationOnly) {
    // The fixture paths are build-tree paths, so they are turned into Z: paths before the Windows
    // file functions under Wine see them.
    const std::string versioned = HostPathToWindows(VERSIONED_FIXTURE);
    const std::string unversioned = HostPathToWindows(UNVERSIONED_FIXTURE);
    ASSERT_TRUE(FileExists(versioned)) << versioned;
    ASSERT_TRUE(FileExists(unversioned)) << unversioned;
    const VersionCase cases[] = {
        {"first table", versioned, "ProductName", "First Product"},
        {"first table", versioned, "CompanyName", "First Company"},
        {"first table", versioned, "ProductVersion", "2.34"},
        {"only under the second translation", versioned, "OnlyInSecond", ""},
        {"in neither table", versioned, "FileDescription", ""},
        {"no version resource", unversioned, "ProductName", ""},
        {"missing path", versioned + ".missing", "ProductName", ""},
        {"own exe", GetModuleFilePath(), "ProductName", "Tarvelo"},
        {"own exe", GetModuleFilePath(), "ProductVersion", "1.09"},
        {"own exe", GetModuleFilePath(), "CompanyName", "Tarvelo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, GetFileVersionString(c.key, c.path)) << c.name << ": " << c.key;
    }
    // The named getters give the same text as asking for ProductName and ProductVersion by key.
    EXPECT_EQ("First Product", GetProductName(versioned));
    EXPECT_EQ("2.34", GetProductVersion(versioned));
    EXPECT_EQ("1.09", GetProductVersion(GetModuleFilePath()));
    EXPECT_EQ("", GetProductName(unversioned));
}

}  // namespace
