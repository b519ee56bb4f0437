#pragma once
// Who owns a kernel object, and which owners only an elevated process can set. A process may name
// as an object's owner only its own user or a group of its token marked SE_GROUP_OWNER (without
// the restore privilege, which only elevated administrators hold): the Administrators group is so
// marked in an elevated administrator's token and is deny-only in the filtered one, and SYSTEM is
// in no user's token (learn.microsoft.com: "SetSecurityInfo function", on setting the owner;
// "TOKEN_GROUPS structure", on SE_GROUP_OWNER and SE_GROUP_USE_FOR_DENY_ONLY). A process without
// administrator rights therefore cannot make an object owned by either.
#include <windows.h>

#include <string>

// Well-known SIDs in their string form.
inline constexpr const char* kAdministratorsSid = "S-1-5-32-544";
inline constexpr const char* kLocalSystemSid = "S-1-5-18";

// The string form of the object's owner; "" when it has none or it cannot be read (the handle lacks
// READ_CONTROL).
std::string ObjectOwnerSid(HANDLE object);

// An object only an elevated administrator or SYSTEM can have made: owned by the Administrators
// group or by SYSTEM. A user's own SID, even an administrator's account, does not count.
bool IsOwnedByAdministratorsOrSystem(const std::string& ownerSid);

// An object made by an elevated copy of this program, which always names the Administrators group
// as its owner.
bool IsOwnedByAdministrators(const std::string& ownerSid);

// Whether this process has administrator rights now: the Administrators group is in its token and
// enabled. In the filtered token of an administrator who has not been asked to elevate, the group is
// deny-only, and CheckTokenMembership says no (learn.microsoft.com: "CheckTokenMembership function").
bool HasAdministratorRights();
