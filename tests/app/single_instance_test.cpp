// The one-copy-per-machine mutex, against the real kernel objects of Wine. Each test uses a name of
// its own, so a copy of the program running beside the tests is never disturbed.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/handles.h"
#include "app/single_instance.h"

namespace {

std::string TestMutexName(const char* test) {
    return std::string("TarveloSingleInstanceTest-") + test + "-" + std::to_string(::GetCurrentProcessId());
}

TEST(SingleInstanceMutex, TheFirstCopyRunsAndASecondIsToldUntilTheFirstEnds) {
    const std::string name = TestMutexName("sequence");
    {
        const SingleInstanceMutex first(name);
        EXPECT_FALSE(first.AnotherCopyRuns());
        const SingleInstanceMutex second(name);
        EXPECT_TRUE(second.AnotherCopyRuns());
    }
    const SingleInstanceMutex afterwards(name);
    EXPECT_FALSE(afterwards.AnotherCopyRuns());
}

// A copy in another user's session finds the mutex only through the global namespace.
TEST(SingleInstanceMutex, LivesInTheGlobalNamespace) {
    const std::string name = TestMutexName("global");
    const unique_handle otherSession(::CreateMutexA(nullptr, FALSE, ("Global\\" + name).c_str()));
    ASSERT_TRUE(otherSession);
    EXPECT_TRUE(SingleInstanceMutex(name).AnotherCopyRuns());
}

// Another user's copy made the mutex with that user's security: this user may not open it, and
// that is as good a sign of a running copy as opening it.
TEST(SingleInstanceMutex, AMutexThatMayNotBeOpenedCountsAsARunningCopy) {
    const std::string name = TestMutexName("denied");
    SECURITY_DESCRIPTOR descriptor{};
    ASSERT_TRUE(::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ACL denyEveryone{};
    ASSERT_TRUE(::InitializeAcl(&denyEveryone, sizeof(denyEveryone), ACL_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&descriptor, TRUE, &denyEveryone, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
    const unique_handle otherUser(::CreateMutexA(&attributes, FALSE, ("Global\\" + name).c_str()));
    ASSERT_TRUE(otherUser);
    EXPECT_TRUE(SingleInstanceMutex(name).AnotherCopyRuns());
}

}  // namespace
