#pragma once
// Whether the program sits where only administrators can change it. The logon task starts the
// program elevated at every sign-in without a prompt, so it may be registered only for an exe that
// no standard user (and no unelevated program of the signed-in user) can replace: the exe itself,
// its folder (a DLL or a state file put beside it is read by the elevated program) and every folder
// above it (renaming one of them would put another folder, and another exe, at the same path).
//
// The decision reads each object's owner and DACL as data and is conservative: only SYSTEM,
// Administrators and TrustedInstaller count as administrative trustees; any other trustee granted
// a right that changes the object, an owner that is not administrative (an owner may always rewrite
// the DACL), a missing DACL (everyone may do anything) or a descriptor that cannot be read makes
// the location unprotected. Deny entries are ignored, since they can only narrow what the allow
// entries give.
#include <windows.h>

#include <string>
#include <vector>

// One access-control entry of a DACL.
struct AccessEntry {
    bool allows = true;                  // false for a deny entry
    bool inheritOnly = false;            // applies to objects created inside, not to this one
    bool administrativeTrustee = false;  // SYSTEM, Administrators or TrustedInstaller
    ACCESS_MASK rights = 0;              // as stored; generic rights are mapped by the decision
};

// The owner and DACL of one file or folder.
struct ObjectSecurity {
    bool readable = false;  // false when the descriptor could not be read
    bool administrativeOwner = false;
    bool hasDacl = false;  // a null DACL grants everyone every right
    std::vector<AccessEntry> entries;
};

// The exe, its folder, and the folders above it up to the root (nearest first).
struct LocationSecurity {
    ObjectSecurity exe;
    ObjectSecurity folder;
    std::vector<ObjectSecurity> ancestors;
};

enum class LocationVerdict {
    Protected,           // only administrators can change any of it
    ExeChangeable,       // someone else can write, delete or re-permission the exe
    FolderChangeable,    // someone else can add, remove or re-permission files in the folder
    AncestorChangeable,  // someone else can rename, delete or re-permission a folder above
};

// The pure decision over the data above.
LocationVerdict JudgeLocation(const LocationSecurity& location);

// The folders that hold a path, nearest first, down to the drive's root ("C:\") or the share
// ("\\server\share"): "C:\A\b.exe" gives "C:\A" and "C:\".
std::vector<std::string> FoldersAbove(const std::string& path);

// The owner and DACL of a security descriptor, and of a file or folder by path.
ObjectSecurity DescribeSecurity(PSECURITY_DESCRIPTOR descriptor);
ObjectSecurity ReadObjectSecurity(const std::string& path);
// The security of an exe's location as the file system has it: the exe, its folder and each folder
// above it.
LocationSecurity ReadLocationSecurity(const std::string& exePath);

// JudgeLocation(ReadLocationSecurity(exePath)) == Protected.
bool IsProtectedLocation(const std::string& exePath);
