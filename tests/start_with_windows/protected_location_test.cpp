// Whether the program's location may carry Start with Windows: the decision over owners and DACLs
// as data, the reading of real security descriptors (in the shapes Windows gives its folders, made
// from their SDDL through the real API), and the real file system as Wine shows it.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <functional>

#include "app/handles.h"
#include "start_with_windows/protected_location.h"
#include "tests/app/scratch_folder.h"

namespace {

// The read-and-run mask that the baseline grants ordinary users; a location that gives others only
// this stays protected.
constexpr ACCESS_MASK kReadAndExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;  // 0x1200a9

// An allowing entry for an administrative trustee that applies to the object itself. The baseline
// gives such trustees full control and is still judged protected.
AccessEntry Administrative(ACCESS_MASK rights) {
    return {true, false, true, rights};
}
// The same kind of entry for a trustee that is not administrative. The table adds rights through
// this helper to see which ones make a location changeable.
AccessEntry Others(ACCESS_MASK rights) {
    return {true, false, false, rights};
}
// A deny entry for a non-administrative trustee. It takes rights away instead of granting them, so
// even GENERIC_ALL here leaves the location protected.
AccessEntry OthersDenied(ACCESS_MASK rights) {
    return {false, false, false, rights};
}
// An allowing entry that only passes to objects created later, the shape of CREATOR OWNER's full
// control. It grants nothing on the existing object.
AccessEntry OthersInheritOnly(ACCESS_MASK rights) {
    return {true, true, false, rights};
}

// As Windows sets up Program Files and what an elevated installer puts there: administrators and
// SYSTEM change it, users read and run it.
ObjectSecurity AdministratorsOnly() {
    // Each of the three flags makes an object changeable on its own when cleared. The table's
    // userOwned, noDacl and unreadable variants each clear one.
    ObjectSecurity object;
    object.readable = true;
    object.administrativeOwner = true;
    // With no DACL, nobody's access is restricted, so the entries only matter while this is true.
    object.hasDacl = true;
    // Full control for administrative trustees and read and run for others. Every case in the
    // table starts from this before swapping one object.
    object.entries = {Administrative(FILE_ALL_ACCESS), Administrative(GENERIC_ALL), Others(kReadAndExecute)};
    return object;
}

// A protected object with one extra entry appended, so each case tests the effect of a single
// right.
ObjectSecurity With(AccessEntry entry) {
    ObjectSecurity object = AdministratorsOnly();
    object.entries.push_back(entry);
    return object;
}

// The exe, its folder, then two folders above, nearest first. Cases change front (the nearest
// folder above) or back (the drive root) separately.
LocationSecurity ProtectedLocation() {
    return {AdministratorsOnly(), AdministratorsOnly(), {AdministratorsOnly(), AdministratorsOnly()}};
}

TEST(ProtectedLocation, DecidesFromOwnersAndAccessEntries) {
    // Three ways an object fails regardless of its entries: a non-administrative owner, a missing
    // DACL, and a descriptor that could not be read.
    ObjectSecurity userOwned = AdministratorsOnly();
    userOwned.administrativeOwner = false;
    ObjectSecurity noDacl = AdministratorsOnly();
    noDacl.hasDacl = false;
    noDacl.entries.clear();
    const ObjectSecurity unreadable;

    using Change = std::function<void(LocationSecurity&)>;
    // Each case starts from a fully protected location and makes one change, so the verdict names
    // the part that change made changeable.
    const struct {
        const char* name;
        Change change;
        // The rule differs by level. On the exe, write, append, delete, DACL, owner and generic
        // write rights count, but attributes do not. On its folder, adding files or subfolders or
        // deleting children counts, but listing does not. On folders above, adding entries is
        // harmless; only deleting children, deleting the folder, rewriting its DACL, a user owner
        // or an unreadable descriptor count.
        LocationVerdict expected;
    } cases[] = {
        {"administrators only throughout", [](LocationSecurity&) {}, LocationVerdict::Protected},
        // The exe.
        {"exe owned by a user", [&](LocationSecurity& l) { l.exe = userOwned; }, LocationVerdict::ExeChangeable},
        {"exe without a DACL", [&](LocationSecurity& l) { l.exe = noDacl; }, LocationVerdict::ExeChangeable},
        {"exe unreadable", [&](LocationSecurity& l) { l.exe = unreadable; }, LocationVerdict::ExeChangeable},
        {"users write the exe", [](LocationSecurity& l) { l.exe = With(Others(FILE_WRITE_DATA)); },
         LocationVerdict::ExeChangeable},
        {"users append to the exe", [](LocationSecurity& l) { l.exe = With(Others(FILE_APPEND_DATA)); },
         LocationVerdict::ExeChangeable},
        {"users delete the exe", [](LocationSecurity& l) { l.exe = With(Others(DELETE)); },
         LocationVerdict::ExeChangeable},
        {"users rewrite the exe's DACL", [](LocationSecurity& l) { l.exe = With(Others(WRITE_DAC)); },
         LocationVerdict::ExeChangeable},
        {"users take the exe over", [](LocationSecurity& l) { l.exe = With(Others(WRITE_OWNER)); },
         LocationVerdict::ExeChangeable},
        {"users hold generic write on the exe", [](LocationSecurity& l) { l.exe = With(Others(GENERIC_WRITE)); },
         LocationVerdict::ExeChangeable},
        {"users hold generic all on the exe", [](LocationSecurity& l) { l.exe = With(Others(GENERIC_ALL)); },
         LocationVerdict::ExeChangeable},
        {"users only read and run the exe",
         [](LocationSecurity& l) { l.exe = With(Others(GENERIC_READ | GENERIC_EXECUTE)); }, LocationVerdict::Protected},
        {"users only set the exe's attributes",
         [](LocationSecurity& l) { l.exe = With(Others(FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA)); },
         LocationVerdict::Protected},
        {"a deny entry grants nothing", [](LocationSecurity& l) { l.exe = With(OthersDenied(GENERIC_ALL)); },
         LocationVerdict::Protected},
        {"an inherit-only entry is for new files",
         [](LocationSecurity& l) { l.exe = With(OthersInheritOnly(GENERIC_ALL)); }, LocationVerdict::Protected},
        // The folder.
        {"folder owned by a user", [&](LocationSecurity& l) { l.folder = userOwned; },
         LocationVerdict::FolderChangeable},
        {"folder without a DACL", [&](LocationSecurity& l) { l.folder = noDacl; }, LocationVerdict::FolderChangeable},
        {"users add files to the folder", [](LocationSecurity& l) { l.folder = With(Others(FILE_ADD_FILE)); },
         LocationVerdict::FolderChangeable},
        {"users add folders to the folder", [](LocationSecurity& l) { l.folder = With(Others(FILE_ADD_SUBDIRECTORY)); },
         LocationVerdict::FolderChangeable},
        {"users delete in the folder", [](LocationSecurity& l) { l.folder = With(Others(FILE_DELETE_CHILD)); },
         LocationVerdict::FolderChangeable},
        {"users modify the folder (Modify)", [](LocationSecurity& l) { l.folder = With(Others(0x1301bf)); },
         LocationVerdict::FolderChangeable},
        {"users list the folder",
         [](LocationSecurity& l) { l.folder = With(Others(FILE_LIST_DIRECTORY | FILE_TRAVERSE)); },
         LocationVerdict::Protected},
        {"CREATOR OWNER's inherit-only full control",
         [](LocationSecurity& l) { l.folder = With(OthersInheritOnly(GENERIC_ALL)); }, LocationVerdict::Protected},
        // The folders above.
        {"users make folders in the drive's root",
         [](LocationSecurity& l) { l.ancestors.back() = With(Others(FILE_ADD_SUBDIRECTORY)); },
         LocationVerdict::Protected},
        {"users add files to a folder above",
         [](LocationSecurity& l) { l.ancestors.front() = With(Others(FILE_ADD_FILE)); }, LocationVerdict::Protected},
        {"users delete in the folder above",
         [](LocationSecurity& l) { l.ancestors.front() = With(Others(FILE_DELETE_CHILD)); },
         LocationVerdict::AncestorChangeable},
        {"users delete a folder above", [](LocationSecurity& l) { l.ancestors.back() = With(Others(DELETE)); },
         LocationVerdict::AncestorChangeable},
        {"users rewrite a folder above's DACL",
         [](LocationSecurity& l) { l.ancestors.back() = With(Others(WRITE_DAC)); },
         LocationVerdict::AncestorChangeable},
        {"a folder above owned by a user", [&](LocationSecurity& l) { l.ancestors.front() = userOwned; },
         LocationVerdict::AncestorChangeable},
        {"a folder above unreadable", [&](LocationSecurity& l) { l.ancestors.back() = unreadable; },
         LocationVerdict::AncestorChangeable},
        // The exe is judged first, then the folder, then the folders above.
        {"everything changeable", [&](LocationSecurity& l) { l.exe = l.folder = l.ancestors.front() = userOwned; },
         LocationVerdict::ExeChangeable},
    };
    // Each case gets a fresh location so one change never leaks into the next. The lambdas capture
    // the variant objects by reference, and those outlive the loop.
    for (const auto& c : cases) {
        LocationSecurity location = ProtectedLocation();
        c.change(location);
        EXPECT_EQ(c.expected, JudgeLocation(location)) << c.name;
    }
}

TEST(ProtectedLocation, ListsTheFoldersAboveAPath) {
    // Folders run from the exe's parent outward to the root. A UNC path stops at its share, and a
    // bare root, a bare file name or an empty path has no folders above.
    const struct {
        const char* path;
        std::vector<std::string> folders;
    } cases[] = {
        {"C:\\Program Files\\Tarvelo\\tarvelo.exe", {"C:\\Program Files\\Tarvelo", "C:\\Program Files", "C:\\"}},
        {"C:\\tarvelo.exe", {"C:\\"}},
        {"D:\\Games\\Tarvelo\\tarvelo.exe", {"D:\\Games\\Tarvelo", "D:\\Games", "D:\\"}},
        {"\\\\server\\share\\Tarvelo\\tarvelo.exe", {"\\\\server\\share\\Tarvelo", "\\\\server\\share"}},
        {"C:\\", {}},
        {"tarvelo.exe", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.folders, FoldersAbove(c.path)) << c.path;
}

// A real security descriptor from its SDDL text, freed with the object.
class Descriptor {
public:
    // The SDDL becomes a LocalAlloc'd descriptor, which the holder frees. If parsing fails, the
    // test is marked failed and get() returns null, which DescribeSecurity reports as unreadable.
    explicit Descriptor(const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        EXPECT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
            << sddl;
        m_memory.reset(descriptor);
    }
    PSECURITY_DESCRIPTOR get() const { return m_memory.get(); }

private:
    unique_hlocal m_memory;
};

// The shapes a Windows 10 machine gives these objects ("TI" is TrustedInstaller's service SID).
#define TI "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"
// The drive root grants Authenticated Users more than read and run. As a folder above an installed
// program, it must still leave that program protected.
constexpr const char* kDriveRoot =
    "O:SYG:SYD:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
    "(A;OICIIO;SDGXGWGR;;;AU)(A;;0x4;;;AU)";
// Program Files is owned by TrustedInstaller, not Administrators. Because the installed location
// below must come out protected, DescribeSecurity has to count that owner as administrative.
constexpr const char* kProgramFiles = "O:" TI "G:" TI "D:PAI(A;;FA;;;" TI ")(A;CIIO;GA;;;" TI
                                      ")(A;;0x1301bf;;;SY)"
                                      "(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)(A;;0x1200a9;;;BU)"
                                      "(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)(A;;0x1200a9;;;AC)(A;OICIIO;GXGR;;;AC)";
// Made by the elevated installer inside Program Files: owned by Administrators, rights inherited.
constexpr const char* kInstalledFolder = "O:BAG:SYD:AI(A;ID;FA;;;" TI ")(A;CIIOID;GA;;;" TI
                                         ")(A;ID;FA;;;SY)"
                                         "(A;OICIIOID;GA;;;SY)(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;0x1200a9;;;BU)"
                                         "(A;OICIIOID;GXGR;;;BU)(A;OICIIOID;GA;;;CO)(A;ID;0x1200a9;;;AC)";
// Owned by Administrators and granting others only read and run. The copied-program case relies on
// this exe passing the exe checks wherever it sits.
constexpr const char* kInstalledExe = "O:BAG:SYD:AI(A;ID;FA;;;" TI
                                      ")(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)"
                                      "(A;ID;0x1200a9;;;AC)";
// Made by the user in C:\Games: the user owns it, Authenticated Users may modify it.
constexpr const char* kUserFolder =
    "O:S-1-5-21-1-2-3-1001G:S-1-5-21-1-2-3-513D:AI(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)"
    "(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";
// Owned by a user SID, so the exe fails on its owner alone, as the table's "exe owned by a user"
// case does.
constexpr const char* kUserExe =
    "O:S-1-5-21-1-2-3-1001G:S-1-5-21-1-2-3-513D:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)"
    "(A;ID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)";
#undef TI

// The same six descriptors are combined four ways, so each verdict follows from where a shape sits
// rather than from the shape itself.
TEST(ProtectedLocation, TheInstalledFolderIsProtectedAndAFolderOfTheUsersIsNot) {
    const Descriptor root(kDriveRoot), programFiles(kProgramFiles), installedFolder(kInstalledFolder),
        installedExe(kInstalledExe), userFolder(kUserFolder), userExe(kUserExe);
    const ObjectSecurity games = DescribeSecurity(userFolder.get());  // C:\Games, made by the user too

    // Folders above are listed nearest first, matching FoldersAbove without the exe's own folder.
    EXPECT_EQ(LocationVerdict::Protected,
              JudgeLocation({DescribeSecurity(installedExe.get()),
                             DescribeSecurity(installedFolder.get()),
                             {DescribeSecurity(programFiles.get()), DescribeSecurity(root.get())}}));
    EXPECT_EQ(LocationVerdict::ExeChangeable, JudgeLocation({DescribeSecurity(userExe.get()),
                                                             DescribeSecurity(userFolder.get()),
                                                             {games, DescribeSecurity(root.get())}}));
    // The installed program copied into a user's folder, keeping its own exe's rights.
    EXPECT_EQ(LocationVerdict::FolderChangeable, JudgeLocation({DescribeSecurity(installedExe.get()),
                                                                DescribeSecurity(userFolder.get()),
                                                                {games, DescribeSecurity(root.get())}}));
    // Program Files moved below a folder of the user's.
    EXPECT_EQ(LocationVerdict::AncestorChangeable,
              JudgeLocation({DescribeSecurity(installedExe.get()),
                             DescribeSecurity(installedFolder.get()),
                             {DescribeSecurity(programFiles.get()), games, DescribeSecurity(root.get())}}));
}

TEST(ProtectedLocation, ReadsOwnerTrusteesKindsAndMasksOfADescriptor) {
    // One entry of each kind the reader must tell apart: an administrative allow, an inherit-only
    // CREATOR OWNER allow, a deny for users, and a read-and-run allow for Everyone.
    const Descriptor descriptor("O:SYD:(A;;FA;;;BA)(A;OICIIO;GA;;;CO)(D;;WD;;;BU)(A;;0x1200a9;;;WD)");
    const ObjectSecurity object = DescribeSecurity(descriptor.get());
    EXPECT_TRUE(object.readable);
    EXPECT_TRUE(object.administrativeOwner);
    ASSERT_TRUE(object.hasDacl);
    // One entry per ACE in DACL order, none merged or dropped, which the index-by-index comparison
    // below depends on.
    ASSERT_EQ(4u, object.entries.size());
    // FA and GA come back as FILE_ALL_ACCESS and GENERIC_ALL as written, not mapped to other
    // rights. CREATOR OWNER counts as non-administrative.
    const struct {
        bool allows, inheritOnly, administrative;
        ACCESS_MASK rights;
    } expected[] = {
        {true, false, true, FILE_ALL_ACCESS},
        {true, true, false, GENERIC_ALL},
        {false, false, false, WRITE_DAC},
        {true, false, false, kReadAndExecute},
    };
    for (size_t i = 0; i < object.entries.size(); ++i) {
        EXPECT_EQ(expected[i].allows, object.entries[i].allows) << i;
        EXPECT_EQ(expected[i].inheritOnly, object.entries[i].inheritOnly) << i;
        EXPECT_EQ(expected[i].administrative, object.entries[i].administrativeTrustee) << i;
        EXPECT_EQ(expected[i].rights, object.entries[i].rights) << i;
    }

    // A null DACL (everyone may do anything), built with the API since SDDL parsers differ on it.
    SECURITY_DESCRIPTOR noDacl = {};
    // The descriptor is absolute and points into the administrators buffer, so both must stay
    // alive until DescribeSecurity returns.
    ASSERT_TRUE(::InitializeSecurityDescriptor(&noDacl, SECURITY_DESCRIPTOR_REVISION));
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD sidSize = sizeof administrators;
    ASSERT_TRUE(::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize));
    ASSERT_TRUE(::SetSecurityDescriptorOwner(&noDacl, administrators, FALSE));
    // The DACL is marked present with a null pointer. That is the null-DACL case, unlike an empty
    // DACL, which would deny everyone.
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&noDacl, TRUE, nullptr, FALSE));
    const ObjectSecurity everyoneMayChange = DescribeSecurity(&noDacl);
    EXPECT_TRUE(everyoneMayChange.readable);
    EXPECT_TRUE(everyoneMayChange.administrativeOwner);
    // A null DACL reads as hasDacl false, like a missing DACL, while the owner is still reported.
    EXPECT_FALSE(everyoneMayChange.hasDacl);
    // A user SID as owner is not administrative, even when the DACL grants only Administrators.
    const Descriptor userOwned("O:S-1-5-21-1-2-3-1001D:(A;;FA;;;BA)");
    EXPECT_FALSE(DescribeSecurity(userOwned.get()).administrativeOwner);
    // A null descriptor gives an unreadable object, the same result a failed Descriptor leads to.
    EXPECT_FALSE(DescribeSecurity(nullptr).readable);
}

// Wine keeps no descriptors of its own for files: it gives every file and folder to the signed-in
// user, so no real location is protected there, and the program must not offer the logon task.
TEST(ProtectedLocation, AFolderOfTheUsersOnDiskIsNotProtected) {
    // A fresh folder on disk; the exe only has to exist, so two bytes are enough.
    const ScratchFolder folder;
    const std::string exe = folder / "tarvelo.exe";
    ASSERT_TRUE(WriteBytes(exe, "MZ"));
    const LocationSecurity location = ReadLocationSecurity(exe);
    EXPECT_TRUE(location.exe.readable);
    EXPECT_TRUE(location.folder.readable);
    // The exe's own folder is the first of FoldersAbove and is read as location.folder, so the
    // ancestors hold one fewer.
    EXPECT_EQ(FoldersAbove(exe).size() - 1, location.ancestors.size());
    for (const ObjectSecurity& ancestor : location.ancestors) EXPECT_TRUE(ancestor.readable);
    // Only "not protected" is checked, since which part counts as changeable depends on what Wine
    // reports for each folder.
    EXPECT_NE(LocationVerdict::Protected, JudgeLocation(location));
    EXPECT_FALSE(IsProtectedLocation(exe));

    // A missing file gives an unreadable object, and the location is then not protected either.
    EXPECT_FALSE(ReadObjectSecurity(folder / "missing.exe").readable);
    EXPECT_FALSE(IsProtectedLocation(folder / "missing.exe"));
}

}  // namespace
