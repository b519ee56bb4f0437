#include "start_with_windows/protected_location.h"

#include <aclapi.h>
#include <sddl.h>

#include "app/handles.h"

namespace {

// What lets a standard user replace the exe's contents, or make it someone else's.
constexpr ACCESS_MASK kExeChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER;
// What lets one plant, replace or remove files in the folder (FILE_ADD_FILE is FILE_WRITE_DATA's
// bit, FILE_ADD_SUBDIRECTORY FILE_APPEND_DATA's).
constexpr ACCESS_MASK kFolderChangeRights =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// What lets one move a folder on the path aside (and put another in its place). Adding new
// entries to a folder above does not: C:\ lets every user create folders of their own.
constexpr ACCESS_MASK kAncestorChangeRights = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;

// TrustedInstaller's service SID, owner of Windows' own folders.
constexpr const char* kTrustedInstallerSid = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

ACCESS_MASK MapGenericRights(ACCESS_MASK rights) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    ::MapGenericMask(&rights, &mapping);
    return rights;
}

bool MayBeChangedByOthers(const ObjectSecurity& object, ACCESS_MASK changeRights) {
    if (!object.readable || !object.administrativeOwner || !object.hasDacl) return true;
    for (const AccessEntry& entry : object.entries) {
        if (!entry.allows || entry.inheritOnly || entry.administrativeTrustee) continue;
        if (MapGenericRights(entry.rights) & changeRights) return true;
    }
    return false;
}

bool IsAdministrativeSid(PSID sid) {
    if (!sid || !::IsValidSid(sid)) return false;
    if (::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return true;
    PSID trustedInstaller = nullptr;
    if (!::ConvertStringSidToSidA(kTrustedInstallerSid, &trustedInstaller)) return false;
    const unique_hlocal owner(trustedInstaller);
    return ::EqualSid(sid, trustedInstaller) != FALSE;
}

// "X:\" and "\\server\share" have no folder above them.
bool IsRoot(const std::string& path) {
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\') return true;
    if (path.rfind("\\\\", 0) != 0) return false;
    const size_t shareSlash = path.find('\\', 2);
    return shareSlash != std::string::npos && path.find('\\', shareSlash + 1) == std::string::npos;
}

// The folder holding a path, without trailing backslash except at a drive's root; "" above a root.
std::string ParentOf(const std::string& path) {
    if (IsRoot(path)) return {};
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash < 2) return {};
    std::string parent = path.substr(0, slash);
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    return parent;
}

}  // namespace

LocationVerdict JudgeLocation(const LocationSecurity& location) {
    if (MayBeChangedByOthers(location.exe, kExeChangeRights)) return LocationVerdict::ExeChangeable;
    if (MayBeChangedByOthers(location.folder, kFolderChangeRights)) return LocationVerdict::FolderChangeable;
    for (const ObjectSecurity& ancestor : location.ancestors) {
        if (MayBeChangedByOthers(ancestor, kAncestorChangeRights)) return LocationVerdict::AncestorChangeable;
    }
    return LocationVerdict::Protected;
}

ObjectSecurity DescribeSecurity(PSECURITY_DESCRIPTOR descriptor) {
    ObjectSecurity object;
    if (!descriptor || !::IsValidSecurityDescriptor(descriptor)) return object;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    if (!::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) {
        return object;
    }
    object.readable = true;
    object.administrativeOwner = IsAdministrativeSid(owner);
    object.hasDacl = present && dacl;
    if (!object.hasDacl) return object;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* ace = nullptr;
        if (!::GetAce(dacl, index, &ace)) {
            object.readable = false;  // a DACL we cannot walk proves nothing
            return object;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        AccessEntry entry;
        // Any kind but a deny entry counts as granting (object and callback entries included).
        entry.allows = header->AceType != ACCESS_DENIED_ACE_TYPE && header->AceType != ACCESS_DENIED_OBJECT_ACE_TYPE &&
                       header->AceType != ACCESS_DENIED_CALLBACK_ACE_TYPE &&
                       header->AceType != ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE;
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        // Every entry kind stores its mask right after the header; only the plain allow and deny
        // entries keep the trustee there too, so any other kind counts as someone else.
        entry.rights = static_cast<const ACCESS_ALLOWED_ACE*>(ace)->Mask;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
            entry.administrativeTrustee =
                IsAdministrativeSid(const_cast<DWORD*>(&static_cast<const ACCESS_ALLOWED_ACE*>(ace)->SidStart));
        }
        object.entries.push_back(entry);
    }
    return object;
}

ObjectSecurity ReadObjectSecurity(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    const unique_hlocal owner(descriptor);
    return DescribeSecurity(descriptor);
}

std::vector<std::string> FoldersAbove(const std::string& path) {
    std::vector<std::string> folders;
    for (std::string folder = ParentOf(path); !folder.empty(); folder = ParentOf(folder)) folders.push_back(folder);
    return folders;
}

LocationSecurity ReadLocationSecurity(const std::string& exePath) {
    LocationSecurity location;
    location.exe = ReadObjectSecurity(exePath);
    const std::vector<std::string> folders = FoldersAbove(exePath);
    if (folders.empty()) return location;  // no folder to read: it stays unreadable, so unprotected
    location.folder = ReadObjectSecurity(folders.front());
    for (size_t i = 1; i < folders.size(); ++i) location.ancestors.push_back(ReadObjectSecurity(folders[i]));
    return location;
}

bool IsProtectedLocation(const std::string& exePath) {
    return JudgeLocation(ReadLocationSecurity(exePath)) == LocationVerdict::Protected;
}
