// The end-to-end tests' eyes and hands inside Wine: finds Tarvelo's window and reports what a
// person would see of it (visibility, position, buttons, log rows, the open tray menu, balloons),
// and sets up and inspects the services and programs a boost acts on, message boxes, the logon task
// and processes started with an exact command line. One command per run, its answers as "key=value"
// lines on stdout. Exit code 0 when the command could be carried out.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>
#include <taskschd.h>
#include <tlhelp32.h>
#include <winsvc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/com_support.h"
#include "app/handles.h"
#include "app/single_instance.h"
#include "start_with_windows/logon_task.h"
#include "ui/res/resource.h"

namespace {
constexpr DWORD kRemoteTextSize = 4096;
constexpr const char* kInstanceName = "{29256302-D3F8-41F4-AD88-596350FD4DED}";

std::string ClassOf(HWND window) {
    char name[256] = {};
    ::GetClassNameA(window, name, sizeof(name));
    return name;
}

// The main dialog: a top-level dialog whose control 1018 is a list view and that has a boost button.
HWND FindMainDialog() {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            if (ClassOf(window) != "#32770") return TRUE;
            const HWND list = ::GetDlgItem(window, IDC_LOG_LIST);
            if (!list || ClassOf(list) != WC_LISTVIEWA || !::GetDlgItem(window, IDC_BOOST)) return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void PrintRect(const char* key, const RECT& r) {
    std::printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right, r.bottom);
}

void PrintControl(HWND dialog, const char* name, int id) {
    const HWND control = ::GetDlgItem(dialog, id);
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    std::printf("%s_enabled=%d\n", name, ::IsWindowEnabled(control) ? 1 : 0);
    std::string key = std::string(name) + "_rect";
    PrintRect(key.c_str(), rect);
}

int ReportWindow() {
    const HWND dialog = FindMainDialog();
    std::printf("found=%d\n", dialog ? 1 : 0);
    if (!dialog) return 0;
    RECT rect = {};
    RECT workArea = {};
    ::GetWindowRect(dialog, &rect);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    std::printf("visible=%d\n", ::IsWindowVisible(dialog) ? 1 : 0);
    std::printf("foreground=%d\n", ::GetForegroundWindow() == dialog ? 1 : 0);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &gui);
    std::printf("focus=%d\nactive=%d\n", gui.hwndFocus ? ::GetDlgCtrlID(gui.hwndFocus) : 0,
                gui.hwndActive == dialog ? 1 : 0);
    PrintRect("rect", rect);
    PrintRect("workarea", workArea);
    std::printf("exstyle=0x%lx\n", static_cast<unsigned long>(::GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    std::printf("style=0x%lx\n", static_cast<unsigned long>(::GetWindowLongPtrA(dialog, GWL_STYLE)));
    PrintControl(dialog, "boost", IDC_BOOST);
    PrintControl(dialog, "restore", IDC_RESTORE);
    PrintControl(dialog, "close", IDC_CLOSE);
    PrintControl(dialog, "minimize", IDC_MINIMIZE);
    PrintControl(dialog, "log", IDC_LOG_LIST);
    PrintControl(dialog, "caption", IDC_CAPTION);
    std::printf("log_count=%ld\n",
                static_cast<long>(::SendMessageA(::GetDlgItem(dialog, IDC_LOG_LIST), LVM_GETITEMCOUNT, 0, 0)));
    char title[256] = {};
    ::GetWindowTextA(dialog, title, sizeof(title));
    std::printf("title=%s\n", title);
    return 0;
}

// Memory in another process, released when done.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, SIZE_T size)
        : m_process(process), m_address(::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteBuffer() {
        if (m_address) ::VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    char* get() const { return static_cast<char*>(m_address); }

private:
    HANDLE m_process;
    void* m_address;
};

// The process of a window, opened to read and write its memory.
unique_handle OpenWindowProcess(HWND window) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    return unique_handle(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
}

// Every row of the log list, read across the process boundary.
int PrintLog() {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    const HWND list = ::GetDlgItem(dialog, IDC_LOG_LIST);
    unique_handle process = OpenWindowProcess(list);
    if (!process) return 1;
    RemoteBuffer remote(process.get(), sizeof(LVITEMA) + kRemoteTextSize);
    if (!remote.get()) return 1;
    const auto count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = remote.get() + sizeof(LVITEMA);
        item.cchTextMax = kRemoteTextSize;
        ::WriteProcessMemory(process.get(), remote.get(), &item, sizeof(item), nullptr);
        ::SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(remote.get()));
        std::vector<char> text(kRemoteTextSize + 1, '\0');
        ::ReadProcessMemory(process.get(), remote.get() + sizeof(LVITEMA), text.data(), kRemoteTextSize, nullptr);
        std::printf("%s\n", text.data());
    }
    return 0;
}

// The open popup menu's window: its items are read from a screenshot, since Wine keeps a menu's
// items inside the process that made it.
int PrintMenu() {
    const HWND menuWindow = ::FindWindowA("#32768", nullptr);
    const bool open = menuWindow && ::IsWindowVisible(menuWindow);
    std::printf("open=%d\n", open ? 1 : 0);
    if (!open) return 0;
    RECT rect = {};
    ::GetWindowRect(menuWindow, &rect);
    PrintRect("rect", rect);
    return 0;
}

// Visible balloon tooltips of the notification area (the shell's, not ours).
int PrintBalloons() {
    int count = 0;
    ::EnumWindows(
        [](HWND window, LPARAM counter) -> BOOL {
            if (ClassOf(window) != TOOLTIPS_CLASSA || !::IsWindowVisible(window)) return TRUE;
            if (!(::GetWindowLongPtrA(window, GWL_STYLE) & TTS_BALLOON)) return TRUE;
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    std::printf("balloons=%d\n", count);
    return 0;
}

int ServiceCommand(const char* action, const char* name, const char* path) {
    unique_schandle manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return 1;
    if (std::strcmp(action, "create") == 0) {
        unique_schandle service(::CreateServiceA(manager.get(), name, name, SERVICE_ALL_ACCESS,
                                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                                 path, nullptr, nullptr, nullptr, nullptr, nullptr));
        return service && ::StartServiceA(service.get(), 0, nullptr) ? 0 : 1;
    }
    unique_schandle service(::OpenServiceA(manager.get(), name, SERVICE_ALL_ACCESS));
    if (!service) {
        std::printf("state=none\n");
        return std::strcmp(action, "delete") == 0 ? 0 : 1;
    }
    SERVICE_STATUS status = {};
    if (std::strcmp(action, "stop") == 0) return ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status) ? 0 : 1;
    if (std::strcmp(action, "delete") == 0) {
        ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status);  // a stopped one refuses: fine
        return ::DeleteService(service.get()) ? 0 : 1;
    }
    if (!::QueryServiceStatus(service.get(), &status)) return 1;
    const char* state = status.dwCurrentState == SERVICE_RUNNING   ? "running"
                        : status.dwCurrentState == SERVICE_STOPPED ? "stopped"
                                                                   : "pending";
    std::printf("state=%s\n", state);
    return 0;
}

// "processes NAME": one "process=id|priority class" line per running process of that file name,
// each followed by an "image=" line with the path of its executable as the system reports it.
// "kill NAME": ends them all.
int ProcessCommand(const char* action, const char* fileName) {
    unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        if (::lstrcmpiA(entry.szExeFile, fileName) != 0) continue;
        ++count;
        unique_handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        if (std::strcmp(action, "kill") == 0) {
            ::TerminateProcess(process.get(), 1);
            continue;
        }
        std::printf("process=%lu|0x%lx\n", entry.th32ProcessID, ::GetPriorityClass(process.get()));
        char image[MAX_PATH * 4] = {};
        DWORD size = sizeof image;
        if (!::QueryFullProcessImageNameA(process.get(), 0, image, &size)) image[0] = '\0';
        std::printf("image=%s\n", image);
    }
    std::printf("count=%d\n", count);
    return 0;
}
// "taskbar-lost": removes the program's tray icon as a crashing shell would lose it, then tells every
// window that the taskbar was created again, as a restarted Explorer does.
int LoseTaskbar() {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    NOTIFYICONDATAA icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = dialog;
    icon.uID = IDR_MAINFRAME;  // the tray icon's id is the window icon's resource id, 128
    if (!::Shell_NotifyIconA(NIM_DELETE, &icon)) return 1;
    std::printf("removed=1\n");
    std::fflush(stdout);
    return 0;
}

// "show": a left click on the tray icon, as the shell reports it to the window (the tray of another
// Wine prefix or of a scaled display is not where the clicks of the main test go).
int ShowByTray() {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    constexpr UINT kTrayNotify = 9567;  // the program's tray callback message
    return ::PostMessageA(dialog, kTrayNotify, IDR_MAINFRAME, WM_LBUTTONDOWN) ? 0 : 1;
}

// "rows DPI": the height of the log's first row, and the line height of the dialog template's font
// (9 point "Segoe UI", whatever face stands in for it) made for DPI, as the program's rows draw it.
int PrintRows(UINT dpi) {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    const HWND list = ::GetDlgItem(dialog, IDC_LOG_LIST);
    unique_handle process = OpenWindowProcess(list);
    if (!process) return 1;
    RemoteBuffer remote(process.get(), sizeof(RECT));
    if (!remote.get()) return 1;
    RECT row = {LVIR_BOUNDS, 0, 0, 0};
    ::WriteProcessMemory(process.get(), remote.get(), &row, sizeof(row), nullptr);
    if (!::SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(remote.get()))) return 1;
    ::ReadProcessMemory(process.get(), remote.get(), &row, sizeof(row), nullptr);

    constexpr int kTemplatePoints = 9;
    unique_hgdiobj font(::CreateFontA(-::MulDiv(kTemplatePoints, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, 0, 0,
                                      0, DEFAULT_CHARSET, 0, 0, 0, 0, "Segoe UI"));
    const WindowDcGuard screen(nullptr);
    const SelectObjectGuard selectFont(screen.get(), font.get());
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(screen.get(), &metrics);
    std::printf("row_height=%ld\nfont_line=%ld\n", row.bottom - row.top, metrics.tmHeight);
    return 0;
}

// "dpi-changed DPI": tells the window it is now on a monitor of DPI, as the system does when it is
// moved there, suggesting its present rectangle (the suggested rectangle lives in its process).
int AnnounceDpi(UINT dpi) {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    unique_handle process = OpenWindowProcess(dialog);
    if (!process) return 1;
    RemoteBuffer remote(process.get(), sizeof(RECT));
    if (!remote.get()) return 1;
    RECT suggested = {};
    ::GetWindowRect(dialog, &suggested);
    ::WriteProcessMemory(process.get(), remote.get(), &suggested, sizeof(suggested), nullptr);
    ::SendMessageA(dialog, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote.get()));
    return 0;
}

int AnnounceTaskbar() {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                          &result);
    return 0;
}
// "press boost|restore": what a click on an enabled button sends the dialog. A disabled button,
// which no click reaches, is not pressed (exit code 1). "command boost|restore": the same message
// whatever the button's state, as a click queued before the button was disabled delivers it.
int SendButtonCommand(const std::string& name, bool onlyWhenEnabled) {
    const HWND dialog = FindMainDialog();
    const int id = name == "boost" ? IDC_BOOST : name == "restore" ? IDC_RESTORE : 0;
    const HWND button = dialog && id ? ::GetDlgItem(dialog, id) : nullptr;
    if (!button || (onlyWhenEnabled && !::IsWindowEnabled(button))) return 1;
    return ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) ? 0 : 1;
}

// "tray-key keyselect|menu X Y": what a shell at NOTIFYICON_VERSION_4 sends the window for Enter or
// Space on the focused icon, or for Shift+F10 or the menu key with the icon at X,Y (Wine's tray
// has no keyboard focus of its own to send them).
int TrayKey(const std::string& event, int x, int y) {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    constexpr UINT kTrayNotify = 9567;
    const UINT code = event == "keyselect" ? NIN_KEYSELECT : event == "menu" ? WM_CONTEXTMENU : 0;
    if (!code) return 2;
    return ::PostMessageA(dialog, kTrayNotify, MAKEWPARAM(x, y), MAKELPARAM(code, IDR_MAINFRAME)) ? 0 : 1;
}

// A UTF-16 text as the UTF-8 the test scripts compare with the language files.
std::string Utf8FromWide(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// "names": what Microsoft Active Accessibility tells a screen reader, from this other process:
// the name of the window and of each control, one "control=name" line each.
int PrintAccessibleNames() {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    const ComApartmentGuard apartment;
    const struct {
        const char* key;
        int id;
    } controls[] = {{"window", 0},         {"caption", IDC_CAPTION},   {"boost", IDC_BOOST}, {"restore", IDC_RESTORE},
                    {"log", IDC_LOG_LIST}, {"minimize", IDC_MINIMIZE}, {"close", IDC_CLOSE}};
    for (const auto& control : controls) {
        const HWND window = control.id ? ::GetDlgItem(dialog, control.id) : dialog;
        com_ptr<IAccessible> accessible;
        if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                accessible.put_void()))) {
            std::printf("%s_error=1\n", control.key);
            continue;
        }
        VARIANT self;
        ::VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        const HRESULT got = accessible->get_accName(self, &name);
        const unique_bstr owned(name);
        std::printf("%s=%s\n", control.key, SUCCEEDED(got) && name ? Utf8FromWide(name).c_str() : "");
    }
    return 0;
}

// "log-view": the log list's first visible row, rows per page, row count and focused row.
int PrintLogView() {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    const HWND list = ::GetDlgItem(dialog, IDC_LOG_LIST);
    std::printf("top=%ld\nper_page=%ld\ncount=%ld\nfocused=%ld\n",
                static_cast<long>(::SendMessageA(list, LVM_GETTOPINDEX, 0, 0)),
                static_cast<long>(::SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)),
                static_cast<long>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)),
                static_cast<long>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
    return 0;
}

// "high-contrast on|off|system": what the window takes for the high-contrast state from now on;
// "announce settingchange|syscolorchange": the message the system sends when a theme changes.
int ForceHighContrast(const std::string& value) {
    const HWND dialog = FindMainDialog();
    constexpr UINT kOverrideHighContrast = WM_APP + 30;
    const WPARAM override = value == "on" ? 1 : value == "off" ? 2 : 0;
    return dialog && ::PostMessageA(dialog, kOverrideHighContrast, override, 0) ? 0 : 1;
}

int AnnounceThemeChange(const std::string& message) {
    const HWND dialog = FindMainDialog();
    if (!dialog) return 1;
    DWORD_PTR result = 0;
    if (message == "settingchange") {
        return ::SendMessageTimeoutA(dialog, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG, 5000, &result)
                   ? 0
                   : 1;
    }
    return ::SendMessageTimeoutA(dialog, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) ? 0 : 1;
}

// "syscolours": the system colours a high-contrast window draws with, as "name=R G B".
int PrintSystemColours() {
    const struct {
        const char* name;
        int index;
    } colours[] = {{"window", COLOR_WINDOW},       {"windowtext", COLOR_WINDOWTEXT},
                   {"btnface", COLOR_BTNFACE},     {"btntext", COLOR_BTNTEXT},
                   {"highlight", COLOR_HIGHLIGHT}, {"highlighttext", COLOR_HIGHLIGHTTEXT},
                   {"graytext", COLOR_GRAYTEXT}};
    for (const auto& colour : colours) {
        const COLORREF value = ::GetSysColor(colour.index);
        std::printf("%s=%d %d %d\n", colour.name, GetRValue(value), GetGValue(value), GetBValue(value));
    }
    return 0;
}

// "mutex": whether the single-instance mutex exists in the global namespace, where a copy in
// another user's session would find it.
int ReportGlobalMutex() {
    const unique_handle mutex(::OpenMutexA(SYNCHRONIZE, FALSE, ("Global\\" + std::string(kInstanceName)).c_str()));
    std::printf("global=%d\n", mutex ? 1 : 0);
    return 0;
}

// Until the file exists (the script makes it to let go).
void WaitForFile(const char* path) {
    while (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) ::Sleep(100);
}

// "squat-instance FILE": what any program of a user can do first: make the single instance's
// global name with default security, and hold it until FILE exists.
int SquatInstance(const char* releaseFile) {
    const std::string name = "Global\\" + std::string(kInstanceName);
    const unique_handle mutex(::CreateMutexA(nullptr, TRUE, name.c_str()));
    std::printf("squatted=%d\n", mutex ? 1 : 0);
    std::fflush(stdout);
    WaitForFile(releaseFile);
    return mutex ? 0 : 1;
}

// "hold-instance FILE": what another user's copy of the program holds, seen from this session:
// the claim, with no window of the copy here; held until FILE exists.
int HoldInstance(const char* releaseFile) {
    const SingleInstance instance(kInstanceName);
    std::printf("claimed=%d\n", instance.Claim() == InstanceClaim::Claimed ? 1 : 0);
    std::fflush(stdout);
    WaitForFile(releaseFile);
    return instance.Claim() == InstanceClaim::Claimed ? 0 : 1;
}

// Holds a file open for reading, sharing it with readers only, as a scanner may, for the given
// milliseconds.
int HoldFile(const char* path, DWORD milliseconds) {
    const unique_hfile file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::printf("held=%d\n", file ? 1 : 0);
    std::fflush(stdout);
    if (file) ::Sleep(milliseconds);
    return file ? 0 : 1;
}

std::string WindowText(HWND window) {
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A visible message box of any process: a top-level dialog that is not Tarvelo's main window.
HWND FindMessageBox() {
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            if (ClassOf(window) != "#32770" || !::IsWindowVisible(window)) return TRUE;
            if (::GetDlgItem(window, IDC_LOG_LIST)) return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// "message-box [BUTTON_ID]": found=, caption=, text= (its one static with text, line breaks as
// "|"), and with a button id the screen rectangle of that button, for a click through the X server.
int PrintMessageBox(int buttonId) {
    const HWND box = FindMessageBox();
    std::printf("found=%d\n", box ? 1 : 0);
    if (!box) return 0;
    std::printf("caption=%s\n", WindowText(box).c_str());
    std::string text;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM result) -> BOOL {
            const std::string childText = WindowText(child);
            if (ClassOf(child) != "Static" || childText.empty()) return TRUE;
            *reinterpret_cast<std::string*>(result) = childText;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    for (char& c : text) {
        if (c == '\r') c = ' ';
        if (c == '\n') c = '|';
    }
    std::printf("text=%s\n", text.c_str());
    if (buttonId) {
        RECT rect = {};
        const HWND button = ::GetDlgItem(box, buttonId);
        if (!button) return 1;
        ::GetWindowRect(button, &rect);
        PrintRect("button_rect", rect);
    }
    return 0;
}

// "run COMMAND_LINE": starts a process with exactly that command line (no quoting added, so an
// uninstaller's "_?=" folder can follow unquoted), waits for it and prints its exit code.
int RunCommandLine(const char* commandLine) {
    std::string line = commandLine;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::printf("started=0\n");
        return 1;
    }
    unique_handle process(info.hProcess);
    unique_handle thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.get(), &exitCode);
    std::printf("exit=%lu\n", exitCode);
    return 0;
}

// "task NAME": exists=1 when the Task Scheduler's root folder holds a task of that name.
int PrintTask(const char* name) {
    const ComApartmentGuard apartment;
    com_ptr<ITaskService> service;
    if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  service.put_void()))) {
        return 1;
    }
    VARIANT none;
    ::VariantInit(&none);
    com_ptr<ITaskFolder> folder;
    const unique_bstr root = BstrFromAnsi("\\");
    if (FAILED(service->Connect(none, none, none, none)) || FAILED(service->GetFolder(root.get(), folder.put()))) {
        return 1;
    }
    com_ptr<IRegisteredTask> task;
    const unique_bstr taskName = BstrFromAnsi(name);
    std::printf("exists=%d\n", SUCCEEDED(folder->GetTask(taskName.get(), task.put())) && task ? 1 : 0);
    return 0;
}

// "user-task": name= of the logon task the tray menu registers for the user running the probe.
int PrintUserTask() {
    std::printf("name=%s\n", LogonTaskName(DesktopTaskUser(ReadProgramAccounts())).c_str());
    return 0;
}

// "shortcut PATH": target= and folder= of a shell link file.
int PrintShortcut(const char* path) {
    const ComApartmentGuard apartment;
    com_ptr<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put_void()))) {
        return 1;
    }
    const com_ptr<IPersistFile> file = QueryInterfaceOf<IPersistFile>(link.get(), IID_IPersistFile);
    if (!file || FAILED(file->Load(WideFromAnsi(path).c_str(), STGM_READ))) return 1;
    char target[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    link->GetPath(target, sizeof target, nullptr, 0);
    link->GetWorkingDirectory(folder, sizeof folder);
    std::printf("target=%s\nfolder=%s\n", target, folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    int result = 2;
    if (command == "window") result = ReportWindow();
    if (command == "log") result = PrintLog();
    if (command == "menu") result = PrintMenu();
    if (command == "balloons") result = PrintBalloons();
    if (command == "remove-icon") result = LoseTaskbar();
    if (command == "taskbar-created") result = AnnounceTaskbar();
    if ((command == "press" || command == "command") && argc > 2)
        result = SendButtonCommand(argv[2], command == "press");
    if (command == "mutex") result = ReportGlobalMutex();
    if (command == "squat-instance" && argc > 2) result = SquatInstance(argv[2]);
    if (command == "hold-instance" && argc > 2) result = HoldInstance(argv[2]);
    if (command == "hold" && argc > 3) result = HoldFile(argv[2], static_cast<DWORD>(std::atoi(argv[3])));
    if (command == "show") result = ShowByTray();
    if (command == "rows" && argc > 2) result = PrintRows(static_cast<UINT>(std::atoi(argv[2])));
    if (command == "dpi-changed" && argc > 2) result = AnnounceDpi(static_cast<UINT>(std::atoi(argv[2])));
    if (command == "service" && argc > 3) result = ServiceCommand(argv[2], argv[3], argc > 4 ? argv[4] : "");
    if ((command == "processes" || command == "kill") && argc > 2) result = ProcessCommand(command.c_str(), argv[2]);
    if (command == "message-box") result = PrintMessageBox(argc > 2 ? std::atoi(argv[2]) : 0);
    if (command == "run" && argc > 2) result = RunCommandLine(argv[2]);
    if (command == "task" && argc > 2) result = PrintTask(argv[2]);
    if (command == "user-task") result = PrintUserTask();
    if (command == "shortcut" && argc > 2) result = PrintShortcut(argv[2]);
    if (command == "tray-key" && argc > 4) result = TrayKey(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "names") result = PrintAccessibleNames();
    if (command == "log-view") result = PrintLogView();
    if (command == "high-contrast" && argc > 2) result = ForceHighContrast(argv[2]);
    if (command == "announce" && argc > 2) result = AnnounceThemeChange(argv[2]);
    if (command == "syscolours") result = PrintSystemColours();
    if (result == 2) {
        std::fprintf(stderr,
                     "usage: probe window|log|menu|balloons|remove-icon|taskbar-created|show|rows DPI|dpi-changed DPI|"
                     "press|command boost|restore|mutex|service create|stop|state|delete NAME [PATH]|processes NAME|"
                     "kill NAME|message-box [BUTTON_ID]|run COMMAND_LINE|task NAME|user-task|shortcut PATH|"
                     "tray-key keyselect|menu X Y|names|log-view|high-contrast on|off|system|"
                     "announce settingchange|syscolorchange|syscolours\n");
    }
    std::fflush(stdout);
    return result;
}
