// Reads tarvelo.exe's resources the way Windows does: the dialog template, the icons and the
// manifest, from the built executable loaded as a data file.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/handles.h"
#include "ui/res/resource.h"

namespace {

// Points into the loaded module's image, valid while the module stays loaded; a missing resource
// gives null data and size 0.
struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The executable is loaded as data only, so its resources can be read without running any
        // of its code.
        m_exe.reset(
            LoadLibraryExA(TARVELO_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(m_exe) << "cannot load " << TARVELO_EXE_PATH << ", error " << GetLastError();
    }

    // The tests check data against nullptr, which covers both a resource that was not found and
    // one that could not be loaded.
    ResourceBytes Find(LPCSTR type, int id) const {
        HRSRC info = FindResourceA(m_exe.get(), MAKEINTRESOURCEA(id), type);
        if (!info) return {};
        HGLOBAL loaded = LoadResource(m_exe.get(), info);
        return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(m_exe.get(), info)};
    }

    unique_hmodule m_exe;
};

// ---- dialog template (DLGTEMPLATEEX), read field by field ----

class TemplateReader {
public:
    // The reader knows no end to its data, so each call must follow the template's layout exactly.
    explicit TemplateReader(const BYTE* at) : m_at(at) {}
    template <typename T>
    T Read() {
        T value;
        // memcpy reads values that may sit at any byte offset in the template.
        std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    std::wstring ReadString() {
        std::wstring text;
        // This reads UTF-16 units up to the terminating zero and consumes it; a field that is just
        // a zero gives "".
        for (wchar_t c = Read<wchar_t>(); c; c = Read<wchar_t>()) text += c;
        return text;
    }
    // A class or menu field: an ordinal (0xFFFF, number) or a string; ordinals come back as "#n".
    std::wstring ReadNameOrOrdinal() {
        WORD first;
        // The first WORD is peeked without advancing, so a string's first character is not
        // consumed.
        std::memcpy(&first, m_at, sizeof(first));
        // 0xFFFF marks an ordinal; for example 0xFFFF 0x0080 reads as "#128".
        if (first == 0xFFFF) {
            m_at += sizeof(WORD);
            return L"#" + std::to_wstring(Read<WORD>());
        }
        return ReadString();
    }
    // Each control entry starts on a 4-byte boundary counted from the start of the template, not
    // from the current field.
    void AlignToDword(const BYTE* base) {
        while ((m_at - base) % 4) ++m_at;
    }
    void Skip(size_t bytes) { m_at += bytes; }

private:
    const BYTE* m_at;
};

// The fields mirror one extended control entry, with position and size in dialog units.
struct ControlTemplate {
    DWORD id;
    std::wstring windowClass;
    std::wstring caption;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

constexpr DWORD kPushButtonStyle = BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kLogListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_ALIGNLEFT |
                                LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The six controls in tab order, in dialog units; "#128" is the button class atom, "#130" static.
const ControlTemplate kExpectedControls[] = {
    {IDC_BOOST, L"#128", L"LNG1", 60, 235, 89, 14, kPushButtonStyle, 0},
    {IDC_RESTORE, L"#128", L"LNG2", 151, 235, 89, 14, kPushButtonStyle | WS_DISABLED, 0},
    {IDC_LOG_LIST, L"SysListView32", L"", 7, 22, 285, 202, kLogListStyle, 0},
    {IDC_MINIMIZE, L"#128", L"LNG58", 266, 3, 12, 10, kPushButtonStyle, 0},
    {IDC_CLOSE, L"#128", L"LNG59", 279, 3, 12, 10, kPushButtonStyle, 0},
    {IDC_CAPTION, L"#130", L"-", 7, 4, 248, 9, SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, 0},
};

TEST_F(ResourcesTest, MainDialogTemplateHasTheWindowAndItsSixControls) {
    ResourceBytes dialog = Find(RT_DIALOG, IDD_MAINDLG);
    ASSERT_NE(nullptr, dialog.data);
    TemplateReader reader(dialog.data);
    // The reads follow the extended header in order: version, signature, help id, extended style,
    // style, control count, rectangle, menu, class, title, then the font fields that DS_SETFONT
    // adds.
    EXPECT_EQ(1, reader.Read<WORD>()) << "extended template version";
    EXPECT_EQ(0xFFFF, reader.Read<WORD>()) << "extended template signature";
    reader.Read<DWORD>();  // help id
    EXPECT_EQ(0u, reader.Read<DWORD>()) << "extended style";
    const DWORD style = reader.Read<DWORD>();
    EXPECT_EQ(static_cast<DWORD>(WS_POPUP | DS_SETFONT), style) << std::hex << style;
    const WORD controlCount = reader.Read<WORD>();
    // The control loop below reads exactly this many entries, so a wrong count would misread
    // everything after it.
    ASSERT_EQ(std::size(kExpectedControls), controlCount);
    const short position[4] = {reader.Read<short>(), reader.Read<short>(), reader.Read<short>(), reader.Read<short>()};
    EXPECT_EQ(0, position[0]);
    EXPECT_EQ(0, position[1]);
    EXPECT_EQ(299, position[2]);
    EXPECT_EQ(256, position[3]);
    EXPECT_EQ(L"", reader.ReadNameOrOrdinal()) << "no menu";
    EXPECT_EQ(L"", reader.ReadNameOrOrdinal()) << "default dialog class";
    EXPECT_EQ(L"", reader.ReadString()) << "no caption text";
    EXPECT_EQ(9, reader.Read<WORD>()) << "font points";
    EXPECT_EQ(400, reader.Read<WORD>()) << "font weight";
    EXPECT_EQ(0, reader.Read<BYTE>()) << "italic";
    // The character set is read only to move past it.
    reader.Read<BYTE>();  // character set
    EXPECT_EQ(L"Segoe UI", reader.ReadString());

    for (const ControlTemplate& expected : kExpectedControls) {
        SCOPED_TRACE(expected.id);
        reader.AlignToDword(dialog.data);
        reader.Read<DWORD>();  // help id
        // The entry stores extended style before style, and the id after the rectangle.
        ControlTemplate actual{};
        actual.exStyle = reader.Read<DWORD>();
        actual.style = reader.Read<DWORD>();
        actual.x = reader.Read<short>();
        actual.y = reader.Read<short>();
        actual.cx = reader.Read<short>();
        actual.cy = reader.Read<short>();
        actual.id = reader.Read<DWORD>();
        actual.windowClass = reader.ReadNameOrOrdinal();
        // A caption may also be an ordinal, so it is read the same way as the class.
        actual.caption = reader.ReadNameOrOrdinal();
        // Creation data is a WORD byte count followed by that many bytes; with a count of 0
        // nothing is skipped.
        reader.Skip(reader.Read<WORD>());  // creation data

        EXPECT_EQ(expected.id, actual.id);
        // Class names are case-insensitive; the resource compiler stores them upper-cased.
        EXPECT_EQ(0, _wcsicmp(expected.windowClass.c_str(), actual.windowClass.c_str()))
            << std::string(actual.windowClass.begin(), actual.windowClass.end());
        EXPECT_EQ(expected.caption, actual.caption);
        EXPECT_EQ(expected.x, actual.x);
        EXPECT_EQ(expected.y, actual.y);
        EXPECT_EQ(expected.cx, actual.cx);
        EXPECT_EQ(expected.cy, actual.cy);
        EXPECT_EQ(expected.style, actual.style) << std::hex << expected.style << " vs " << actual.style;
        EXPECT_EQ(expected.exStyle, actual.exStyle);
    }
}

// Returning FALSE leaves every message to the dialog manager's default handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

TEST_F(ResourcesTest, DialogManagerBuildsTheWindowHiddenWithTheControlsInTabOrder) {
    // SysListView32 must be registered before the template can build its list control.
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    ResourceBytes dialog = Find(RT_DIALOG, IDD_MAINDLG);
    ASSERT_NE(nullptr, dialog.data);
    // The template comes from the data-loaded module, while the dialog belongs to the test
    // process.
    HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialog.data),
                                             nullptr, PlainDialogProc, 0);
    ASSERT_NE(nullptr, window) << GetLastError();
    EXPECT_FALSE(IsWindowVisible(window));
    // The template's style lacks WS_VISIBLE and caption bits, so the window stays hidden and has
    // no title bar.
    EXPECT_EQ(0, GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);

    const char* const expectedClasses[] = {"Button", "Button", "SysListView32", "Button", "Button", "Static"};
    HWND child = GetWindow(window, GW_CHILD);
    // Controls are created in template order, and the first created is the first child, so walking
    // siblings follows tab order.
    for (size_t i = 0; i < std::size(kExpectedControls); ++i, child = GetWindow(child, GW_HWNDNEXT)) {
        SCOPED_TRACE(kExpectedControls[i].id);
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(static_cast<int>(kExpectedControls[i].id), GetDlgCtrlID(child));
        char className[64] = {};
        GetClassNameA(child, className, sizeof(className));
        EXPECT_STRCASEEQ(expectedClasses[i], className);
        // The dialog manager converts position and size separately, so map them so too.
        RECT placement{kExpectedControls[i].x, kExpectedControls[i].y, kExpectedControls[i].cx,
                       kExpectedControls[i].cy};
        MapDialogRect(window, &placement);
        RECT actual;
        GetWindowRect(child, &actual);
        // The screen rectangle is mapped into the dialog's client coordinates, where
        // MapDialogRect's results lie.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(placement.left, actual.left);
        EXPECT_EQ(placement.top, actual.top);
        EXPECT_EQ(placement.right, actual.right - actual.left);
        EXPECT_EQ(placement.bottom, actual.bottom - actual.top);
    }
    // After the sixth control the sibling walk must reach the end.
    EXPECT_EQ(nullptr, child) << "no seventh control";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_RESTORE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_BOOST)));
    DestroyWindow(window);
}

// ---- icons ----

#pragma pack(push, 2)
struct GroupIconEntry {  // GRPICONDIRENTRY
    // pack(2) keeps the entry at 14 bytes as stored in the group resource; natural alignment would
    // pad it and misread every entry after the first.
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

std::vector<GroupIconEntry> GroupEntries(ResourceBytes group) {
    WORD count;
    // The group header is three WORDs (reserved, type, count), so the count sits at offset 4 and
    // the entries start at 6.
    std::memcpy(&count, group.data + 4, sizeof(count));
    std::vector<GroupIconEntry> entries(count);
    std::memcpy(entries.data(), group.data + 6, count * sizeof(GroupIconEntry));
    return entries;
}

int EntrySize(const GroupIconEntry& entry) {
    // A width byte of 0 stands for 256 pixels; the 128-pixel entries store 128 directly.
    return entry.width ? entry.width : 256;
}

// Draws the icon over magenta and reads back two pixels: a corner and the centre.
std::pair<COLORREF, COLORREF> CornerAndCentreOverMagenta(HICON icon, int size) {
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC, since a fresh memory DC would give only a monochrome
    // bitmap.
    unique_hgdiobj bitmap(CreateCompatibleBitmap(screen, size, size));
    ReleaseDC(nullptr, screen);
    std::pair<COLORREF, COLORREF> pixels;
    {
        // The guard deselects the bitmap when this block ends, before DeleteDC and before the
        // bitmap is freed on return.
        SelectObjectGuard select(dc, bitmap.get());
        unique_hgdiobj magenta(CreateSolidBrush(kMagenta));
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(magenta.get()));
        // DI_NORMAL applies the mask, so transparent pixels keep the magenta beneath.
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        pixels = {GetPixel(dc, 0, 0), GetPixel(dc, size / 2, size / 2)};
    }
    DeleteDC(dc);
    return pixels;
}

struct IconExpectation {
    int id;
    std::set<std::pair<int, int>> sizesAndDepths;
};

const IconExpectation kExpectedIcons[] = {
    {IDR_MAINFRAME, {{16, 8}, {16, 32}, {32, 8}, {32, 32}, {48, 8}, {48, 32}, {128, 32}}},
    {IDI_TRAY_NORMAL, {{16, 8}, {16, 32}}},
    {IDI_TRAY_BOOSTED, {{16, 8}, {16, 32}}},
    {IDI_TRAY_STARTING, {{16, 8}, {16, 32}}},
};

TEST_F(ResourcesTest, EveryIconHasItsSizesAndDepthsAndDrawsAsARoundedPicture) {
    for (const IconExpectation& expected : kExpectedIcons) {
        SCOPED_TRACE(expected.id);
        ResourceBytes group = Find(RT_GROUP_ICON, expected.id);
        ASSERT_NE(nullptr, group.data);
        std::set<std::pair<int, int>> found;
        for (const GroupIconEntry& entry : GroupEntries(group)) {
            const int size = EntrySize(entry);
            SCOPED_TRACE(std::to_string(size) + " px, " + std::to_string(entry.bitCount) + " bit");
            found.insert({size, entry.bitCount});
            ResourceBytes image = Find(RT_ICON, entry.id);
            ASSERT_NE(nullptr, image.data);
            // 0x00030000 is the format version CreateIconFromResourceEx requires for icon data.
            unique_hicon icon(CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE, 0x00030000,
                                                       size, size, LR_DEFAULTCOLOR));
            ASSERT_TRUE(icon);
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(icon.get(), &info));
            // GetIconInfo creates both bitmaps for the caller, so both are wrapped to be deleted.
            unique_hgdiobj colour(info.hbmColor), mask(info.hbmMask);
            BITMAP bits{};
            GetObjectA(info.hbmColor, sizeof(bits), &bits);
            EXPECT_EQ(size, bits.bmWidth);
            EXPECT_EQ(size, bits.bmHeight);
            // The rounded corners are transparent; the middle is covered.
            auto [corner, centre] = CornerAndCentreOverMagenta(icon.get(), size);
            EXPECT_EQ(RGB(255, 0, 255), corner);
            EXPECT_NE(RGB(255, 0, 255), centre);
        }
        // The comparison is set equality, so a missing size or depth, or an extra one, fails the
        // test.
        EXPECT_EQ(expected.sizesAndDepths, found);
    }
}

TEST_F(ResourcesTest, TheWindowLoadsTheBestIconForEachSystemSize) {
    ResourceBytes group = Find(RT_GROUP_ICON, IDR_MAINFRAME);
    ASSERT_NE(nullptr, group.data);
    for (int size : {16, 32, 48, 128}) {
        SCOPED_TRACE(size);
        // This asks the system which entry it would pick for the size; the entry with that id must
        // have exactly that size.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data), TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(0, id);
        for (const GroupIconEntry& entry : GroupEntries(group)) {
            if (entry.id == id) {
                EXPECT_EQ(size, EntrySize(entry)) << "an exact size exists, no scaling needed";
            }
        }
    }
}

TEST_F(ResourcesTest, TheThreeTrayStatesArePicturedDifferently) {
    std::vector<std::vector<BYTE>> pictures;
    for (int id : {IDI_TRAY_NORMAL, IDI_TRAY_BOOSTED, IDI_TRAY_STARTING}) {
        ResourceBytes group = Find(RT_GROUP_ICON, id);
        ASSERT_NE(nullptr, group.data);
        for (const GroupIconEntry& entry : GroupEntries(group)) {
            // Only the 32-bit image is compared; each tray group has one, which gives the three
            // pictures checked below.
            if (entry.bitCount != 32) continue;
            ResourceBytes image = Find(RT_ICON, entry.id);
            ASSERT_NE(nullptr, image.data);
            pictures.emplace_back(image.data, image.data + image.size);
        }
    }
    ASSERT_EQ(3u, pictures.size());
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_NE(pictures[1], pictures[2]);
}

// ---- manifest ----

BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(ResourcesTest, OneManifestAsksForAdministratorCommonControlsSixUtf8AndPerMonitorScaling) {
    int manifests = 0;
    EnumResourceNamesA(m_exe.get(), RT_MANIFEST, CountName, reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(1, manifests) << "a second manifest (the toolchain's default) would compete with ours";

    ResourceBytes manifest = Find(RT_MANIFEST, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
    ASSERT_NE(nullptr, manifest.data);
    // The needles are plain substrings, so the manifest must use exactly this attribute order and
    // quoting.
    const std::string text(reinterpret_cast<const char*>(manifest.data), manifest.size);
    for (const char* needle : {"level=\"requireAdministrator\" uiAccess=\"false\"",
                               "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                               "processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\"",
                               ">UTF-8</activeCodePage>", ">true</dpiAware>", ">PerMonitorV2</dpiAwareness>"}) {
        EXPECT_NE(std::string::npos, text.find(needle)) << needle;
    }
}

// ---- version ----

// The project version is typed once; the version resource and the manifest must carry that one.
TEST_F(ResourcesTest, VersionResourceAndManifestCarryTheProjectVersion) {
    const std::string exe = TARVELO_EXE_PATH;
    const std::string project = TARVELO_PROJECT_VERSION;  // "major.minor.patch"
    unsigned major = 0, minor = 0, patch = 0;
    // sscanf must fill all three parts, or the expected numbers below would mean nothing.
    ASSERT_EQ(3, std::sscanf(project.c_str(), "%u.%u.%u", &major, &minor, &patch)) << project;

    const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), nullptr);
    ASSERT_NE(0u, size);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG puts its second argument in the high word: 1.0.9 gives 0x00010000 for the major and
    // minor part and 0x00090000 for patch and build.
    EXPECT_EQ(MAKELONG(minor, major), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, patch), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);

    // This reads a string from the 040904b0 block and gives "" when the key is missing.
    const auto text = [&](const char* key) {
        char* value = nullptr;
        UINT valueLength = 0;
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + key;
        return VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &valueLength) && value
                   ? std::string(value)
                   : std::string();
    };
    EXPECT_EQ(project + ".0", text("FileVersion"));
    // Shown and compared as one decimal number: 1.0.9 is "1.09".
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + std::to_string(patch), text("ProductVersion"));

    ResourceBytes manifest = Find(RT_MANIFEST, 1);
    ASSERT_NE(nullptr, manifest.data);
    const std::string manifestText(reinterpret_cast<const char*>(manifest.data), manifest.size);
    // The manifest's assembly identity carries the same four-part version as the file version
    // text.
    EXPECT_NE(std::string::npos, manifestText.find("name=\"Tarvelo\" version=\"" + project + ".0\""))
        << manifestText.substr(0, 300);
}

}  // namespace
