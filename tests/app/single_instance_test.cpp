// The one copy per machine, against the real kernel objects of Wine, which has no private
// namespaces: the claim is the global mutex row. Each copy is made on a thread of its own, since a
// mutex belongs to a thread (two claims on one thread would both own it), and each test uses names
// of its own, so a copy of the program running beside the tests is never disturbed.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <thread>

#include "app/handles.h"
#include "app/object_owner.h"
#include "app/single_instance.h"

namespace {

constexpr DWORD kWaitMs = 5000;

std::string TestName(const char* test) {
    return std::string("TarveloSingleInstanceTest-") + test + "-" + std::to_string(::GetCurrentProcessId());
}

std::string OwnUserSid() {
    unique_handle token;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put());
    char buffer[256] = {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, buffer, sizeof(buffer), &size);
    char* text = nullptr;
    ::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
    const unique_hlocal owner(text);
    return text ? text : "";
}

// A mutex of the name made by someone else first: sddl "" for the default security of a plain
// program, which is what any user's program can make.
unique_handle Squat(const std::string& fullName, const std::string& sddl, bool own = true) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!sddl.empty() &&
        !::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return {};
    }
    const unique_hlocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    return unique_handle(::CreateMutexA(descriptor ? &attributes : nullptr, own, fullName.c_str()));
}

// One copy of the program's claim, made and held on a thread of its own as another process would
// hold it. With takeOver, a copy that finds another running waits for it to end and claims.
class Copy {
public:
    explicit Copy(const std::string& name, bool takeOver = false)
        : m_ready(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_tookOver(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_end(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this, name, takeOver] {
            SingleInstance instance(name);
            m_claim = instance.Claim();
            ::SetEvent(m_ready.get());
            if (takeOver && instance.WaitAndClaim()) {
                m_claim = instance.Claim();
                ::SetEvent(m_tookOver.get());
            }
            ::WaitForSingleObject(m_end.get(), INFINITE);
        });
        ::WaitForSingleObject(m_ready.get(), kWaitMs);
    }
    ~Copy() { End(); }
    void End() {
        ::SetEvent(m_end.get());
        if (m_thread.joinable()) m_thread.join();
    }
    InstanceClaim Claim() const { return m_claim; }
    bool TookOverWithin(DWORD ms) const { return ::WaitForSingleObject(m_tookOver.get(), ms) == WAIT_OBJECT_0; }

private:
    unique_handle m_ready;
    unique_handle m_tookOver;
    unique_handle m_end;
    std::atomic<InstanceClaim> m_claim{InstanceClaim::Unprotected};
    std::thread m_thread;
};

TEST(SingleInstance, TheFirstCopyClaimsASecondFindsItHeldAndALaterOneClaimsAgain) {
    const std::string name = TestName("sequence");
    {
        const Copy first(name);
        EXPECT_EQ(InstanceClaim::Claimed, first.Claim());
        const Copy second(name);
        EXPECT_EQ(InstanceClaim::HeldByAnotherCopy, second.Claim());
    }
    const Copy afterwards(name);
    EXPECT_EQ(InstanceClaim::Claimed, afterwards.Claim());
}

// The claim is made with the Administrators group as owner and admits only administrators and
// SYSTEM; in the global namespace, so a copy in another user's session finds it.
TEST(SingleInstance, ClaimsAGlobalMutexOwnedByAdministrators) {
    const std::string name = TestName("owner");
    const Copy copy(name);
    ASSERT_EQ(InstanceClaim::Claimed, copy.Claim());
    const unique_handle mutex(::OpenMutexA(READ_CONTROL, FALSE, ("Global\\" + name).c_str()));
    ASSERT_TRUE(mutex);
    EXPECT_EQ(kAdministratorsSid, ObjectOwnerSid(mutex.get()));
}

// Any program of a user can make the name first. Such a mutex, whatever its security, is not a
// running copy: the program starts (and restores at start-up), and its copies still keep each
// other out.
TEST(SingleInstance, ASquattedNameIsPassedOverAndCopiesStillExcludeEachOther) {
    const struct {
        const char* test;
        std::string sddl;
    } squatters[] = {
        {"default-security", ""},
        {"user-owner", "O:" + OwnUserSid() + "D:P(A;;GA;;;WD)"},
        {"shuts-everyone-out", "O:" + OwnUserSid() + "D:P"},
        {"system-owner", "O:SYD:P(A;;GA;;;WD)"},  // only SYSTEM could, yet still not the program's
    };
    for (const auto& squatter : squatters) {
        SCOPED_TRACE(squatter.test);
        const std::string name = TestName(squatter.test);
        const unique_handle squatted = Squat("Global\\" + name, squatter.sddl);
        ASSERT_TRUE(squatted);
        const Copy first(name);
        EXPECT_EQ(InstanceClaim::Claimed, first.Claim());
        const Copy second(name);
        EXPECT_EQ(InstanceClaim::HeldByAnotherCopy, second.Claim());
    }
}

// A squatter of every name of the row keeps nothing out: the program runs unprotected.
TEST(SingleInstance, WithEveryNameSquattedTheCopyRunsUnprotected) {
    const std::string name = TestName("all");
    std::vector<unique_handle> squatted;
    squatted.push_back(Squat("Global\\" + name, ""));
    for (int index = 1; index < 16; ++index)
        squatted.push_back(Squat("Global\\" + name + "." + std::to_string(index), ""));
    const Copy copy(name);
    EXPECT_EQ(InstanceClaim::Unprotected, copy.Claim());
}

// A copy claimed the second name while the first was a squatter's; the squatter then let go. A
// copy that now claims the first name must still find the running one.
TEST(SingleInstance, ACopyOnALaterNameIsFoundAfterTheSquatterLeaves) {
    const std::string name = TestName("later");
    unique_handle squatted = Squat("Global\\" + name, "");
    ASSERT_TRUE(squatted);
    const Copy running(name);
    ASSERT_EQ(InstanceClaim::Claimed, running.Claim());
    squatted.reset();
    const Copy next(name);
    EXPECT_EQ(InstanceClaim::HeldByAnotherCopy, next.Claim());
}

// Another user's copy runs: this one waits and takes over when that one ends, also when it ran on
// a later name of the row.
TEST(SingleInstance, AWaitingCopyTakesOverWhenTheRunningOneEnds) {
    for (const bool squatted : {false, true}) {
        SCOPED_TRACE(squatted ? "first name squatted" : "first name free");
        const std::string name = TestName(squatted ? "wait-squatted" : "wait");
        const unique_handle squatter = squatted ? Squat("Global\\" + name, "") : unique_handle();
        Copy running(name);
        ASSERT_EQ(InstanceClaim::Claimed, running.Claim());
        const Copy waiting(name, true);
        EXPECT_EQ(InstanceClaim::HeldByAnotherCopy, waiting.Claim());
        EXPECT_FALSE(waiting.TookOverWithin(300));
        running.End();
        ASSERT_TRUE(waiting.TookOverWithin(kWaitMs));
        EXPECT_EQ(InstanceClaim::Claimed, waiting.Claim());
        const Copy third(name);
        EXPECT_EQ(InstanceClaim::HeldByAnotherCopy, third.Claim());
    }
}

// What a start does, from its rights, the claim and whether this session shows a running copy.
TEST(DecideStart, FollowsRightsClaimAndTheSessionsCopy) {
    using enum InstanceClaim;
    using enum StartAction;
    const struct {
        bool rights;
        InstanceClaim claim;
        bool copyWindowHere;
        StartAction expected;
    } cases[] = {
        {true, Claimed, false, Run},
        // A window of that class with no claim behind it is not a running copy.
        {true, Claimed, true, Run},
        {true, HeldByAnotherCopy, true, ShowRunningCopy},
        // Held, and no copy in this session: another user's copy.
        {true, HeldByAnotherCopy, false, WaitForOtherUsersCopy},
        {true, Unprotected, false, Run},
        // Every name squatted: a window of that class is no proof, and any program could make one.
        {true, Unprotected, true, Run},
        // Without the rights the claim is never asked; whatever it would say, only the window counts.
        {false, Unprotected, true, ShowRunningCopy},
        {false, Unprotected, false, RefuseWithoutRights},
        {false, HeldByAnotherCopy, false, RefuseWithoutRights},
        {false, Claimed, false, RefuseWithoutRights},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, DecideStart(c.rights, c.claim, c.copyWindowHere))
            << c.rights << " " << static_cast<int>(c.claim) << " " << c.copyWindowHere;
    }
}

}  // namespace
