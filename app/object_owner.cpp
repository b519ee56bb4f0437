/*
 * Reads a kernel object's owner as a SID string and compares it with the well-known Administrators
 * and SYSTEM SIDs, and tests whether this process's token has the Administrators group enabled.
 */
#include "app/object_owner.h"

#include <aclapi.h>
#include <sddl.h>

#include "app/handles.h"

std::string ObjectOwnerSid(HANDLE object) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    // The owner points into the descriptor, so it is read before this frees the descriptor at
    // return.
    const unique_hlocal descriptorOwner(descriptor);
    char* text = nullptr;
    if (!owner || !::ConvertSidToStringSidA(owner, &text)) return {};
    const unique_hlocal textOwner(text);
    // The text is copied into the returned string before textOwner frees it.
    return text;
}

bool IsOwnedByAdministratorsOrSystem(const std::string& ownerSid) {
    return ownerSid == kAdministratorsSid || ownerSid == kLocalSystemSid;
}

bool IsOwnedByAdministrators(const std::string& ownerSid) {
    return ownerSid == kAdministratorsSid;
}

bool HasAdministratorRights() {
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)) return false;
    BOOL member = FALSE;
    // The call can succeed with member FALSE, so both must hold.
    return ::CheckTokenMembership(nullptr, administrators, &member) && member;
}
