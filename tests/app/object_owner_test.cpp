// Which owners only an elevated process can set (tables), and the owner read back from real
// kernel objects under Wine.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include "app/handles.h"
#include "app/object_owner.h"

namespace {

TEST(ObjectOwner, OnlyTheAdministratorsGroupOrSystemMarkAnElevatedMaker) {
    const struct {
        const char* owner;
        bool administratorsOrSystem;
        bool administrators;
    } cases[] = {
        {"S-1-5-32-544", true, true},                                     // Administrators
        {"S-1-5-18", true, false},                                        // SYSTEM
        {"S-1-5-21-1004336348-1177238915-682003330-500", false, false},   // the Administrator account
        {"S-1-5-21-1004336348-1177238915-682003330-1001", false, false},  // a user
        {"S-1-5-32-545", false, false},                                   // Users
        {"S-1-1-0", false, false},                                        // Everyone
        {"S-1-5-32-5440", false, false},                                  // not a prefix match
        {"S-1-5-180", false, false},
        {"s-1-5-32-544", false, false},  // ConvertSidToStringSid writes upper case
        {"", false, false},              // no owner, or it could not be read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.administratorsOrSystem, IsOwnedByAdministratorsOrSystem(c.owner)) << c.owner;
        EXPECT_EQ(c.administrators, IsOwnedByAdministrators(c.owner)) << c.owner;
    }
}

TEST(ObjectOwner, ReadsTheOwnerAnObjectWasMadeWith) {
    const struct {
        const char* sddl;
        const char* owner;
    } cases[] = {
        {"O:BAD:P(A;;GA;;;WD)", kAdministratorsSid},
        {"O:SYD:P(A;;GA;;;WD)", kLocalSystemSid},
    };
    for (const auto& c : cases) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(
            ::ConvertStringSecurityDescriptorToSecurityDescriptorA(c.sddl, SDDL_REVISION_1, &descriptor, nullptr));
        const unique_hlocal descriptorOwner(descriptor);
        SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
        const unique_handle event(::CreateEventA(&attributes, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event);
        EXPECT_EQ(c.owner, ObjectOwnerSid(event.get())) << c.sddl;
    }
    // A handle without READ_CONTROL cannot tell.
    const unique_handle event(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE limited = nullptr;
    ASSERT_TRUE(
        ::DuplicateHandle(::GetCurrentProcess(), event.get(), ::GetCurrentProcess(), &limited, SYNCHRONIZE, FALSE, 0));
    const unique_handle limitedOwner(limited);
    EXPECT_EQ("", ObjectOwnerSid(limited));
}

}  // namespace
