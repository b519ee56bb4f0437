// The entry routine, the one place that knows every subsystem. It points the program at its
// Settings.ini, Tmp.ini and language files, lets a single copy run, initialises COM, common
// controls and our window toolkit, asks for the debug privilege and hands over to the main
// window, which starts hidden. It shows and reports nothing of its own.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "app/com_support.h"
#include "app/handles.h"
#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "app/single_instance.h"
#include "app/system_library.h"
#include "engine/win32_system_control.h"
#include "ui/main_window/run_main_window.h"
#include "ui/toolkit/app_module.h"

namespace {
constexpr const char* kSingleInstanceMutex = "{29256302-D3F8-41F4-AD88-596350FD4DED}";
constexpr const char* kLanguageFileKey = "LanguageFile";
constexpr const char* kFallbackLanguageFile = "English.txt";

// The boost and restore open other users' processes, which needs SeDebugPrivilege enabled.
BOOL EnableDebugPrivilege(HANDLE process) {
    unique_handle token;
    if (!::OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES, token.put())) return FALSE;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &privileges.Privileges[0].Luid)) return FALSE;
    // Success with ERROR_NOT_ALL_ASSIGNED means the privilege was not granted.
    return ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           ::GetLastError() == ERROR_SUCCESS;
}
}  // namespace

// The command line and the show command are ignored: the program always starts hidden in the tray.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    LoadDllsFromSystemFolderOnly();  // before anything else can load a DLL
    const std::string folder = GetModuleFolder();
    g_tmpIniPath = JoinPath(folder, "Tmp.ini");
    g_settingsIniPath = JoinPath(folder, "Settings.ini");
    const std::string languageFile = ReadSettingText(kSettingsSection, kLanguageFileKey, "", g_settingsIniPath);
    const std::string languageFolder = JoinPath(folder, "language");
    g_languageTable.SetFiles(JoinPath(languageFolder, languageFile), JoinPath(languageFolder, kFallbackLanguageFile));

    // Held until the process ends, which closes it.
    const SingleInstanceMutex singleInstance(kSingleInstanceMutex);
    if (singleInstance.AnotherCopyRuns()) return 0;  // the running copy is left alone

    int exitCode = 0;
    {
        const ComApartmentGuard apartment;  // the logon-task commands use COM on this thread
        // The common controls are not a known DLL, so they are loaded here rather than imported,
        // and stay loaded for the run (the dialog's controls are theirs).
        const SystemLibrary commonControls("comctl32.dll", LibrarySource::ManifestOrSystem);
        const auto initCommonControls = commonControls.Find<decltype(::InitCommonControlsEx)>("InitCommonControlsEx");
        const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
        if (initCommonControls) initCommonControls(&controls);
        g_appModule.Init(instance);
        EnableDebugPrivilege(::GetCurrentProcess());  // without it, processes that need it are skipped

        // Static for the same reason as the dialog: a worker may still act through it at exit.
        static Win32SystemControl system;
        exitCode = RunMainWindow(SW_HIDE, system);

        g_appModule.Term();
    }
    // Ends the process here rather than returning: ExitProcess ends every worker thread first, so
    // none of them runs while static objects (the dialog, the language table) are destroyed.
    ::ExitProcess(static_cast<UINT>(exitCode));
}
