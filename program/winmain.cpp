// The entry routine, the one place that knows every subsystem. It points the program at its
// Settings.ini, Tmp.ini and language files, lets a single copy run, initialises COM, common
// controls and our window toolkit, asks for the debug privilege and hands over to the main
// window, which starts hidden. A later start shows the running copy's window; a start without
// administrator rights, with no copy to show, says it needs them; a start while another user's
// copy runs says so and waits to take over.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "app/com_support.h"
#include "app/handles.h"
#include "app/language_table.h"
#include "app/object_owner.h"
#include "app/paths.h"
#include "app/running_copy_window.h"
#include "app/settings.h"
#include "app/single_instance.h"
#include "app/system_library.h"
#include "engine/win32_system_control.h"
#include "app/version_info.h"
#include "ui/main_window/other_users_copy_notice.h"
#include "ui/main_window/run_main_window.h"
#include "ui/toolkit/app_module.h"

namespace {
constexpr const char* kSingleInstanceName = "{29256302-D3F8-41F4-AD88-596350FD4DED}";
constexpr const char* kNoRightsKey = "LNG85";
constexpr const char* kOtherUsersCopyKey = "LNG86";
constexpr int kRefusedExitCode = 1;
constexpr DWORD kCopyWindowWaitMs = 1000;
constexpr DWORD kCopyWindowPollMs = 50;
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
// A copy that claimed the instance this very moment makes its window a moment later.
bool CopyWindowAppearsHere() {
    for (DWORD waited = 0; waited < kCopyWindowWaitMs; waited += kCopyWindowPollMs) {
        ::Sleep(kCopyWindowPollMs);
        if (RunningCopyWindow::ExistsInThisSession(kSingleInstanceName)) return true;
    }
    return false;
}
}  // namespace

// The command line and the show command are ignored: the program always starts hidden in the tray.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    LoadDllsFromSystemFolderOnly();  // before anything else can load a DLL
    const std::string folder = GetModuleFolder();
    g_tmpIniPath = JoinPath(folder, "Tmp.ini");
    g_settingsIniPath = JoinPath(folder, kSettingsFileName);
    const std::string languageFile = ReadSettingText(kSettingsSection, kLanguageFileKey, "", g_settingsIniPath);
    const std::string languageFolder = JoinPath(folder, "language");
    g_languageTable.SetFiles(JoinPath(languageFolder, languageFile), JoinPath(languageFolder, kFallbackLanguageFile));

    // Held until the process ends. Only a copy with administrator rights asks for it.
    const bool administratorRights = HasAdministratorRights();
    std::unique_ptr<SingleInstance> singleInstance;
    if (administratorRights) singleInstance = std::make_unique<SingleInstance>(kSingleInstanceName);
    const InstanceClaim claim = singleInstance ? singleInstance->Claim() : InstanceClaim::Unprotected;
    StartAction action =
        DecideStart(administratorRights, claim, RunningCopyWindow::ExistsInThisSession(kSingleInstanceName));
    // Two starts at once in one session: the one that claimed may not have made its window yet.
    if (action == StartAction::WaitForOtherUsersCopy && CopyWindowAppearsHere()) action = StartAction::ShowRunningCopy;
    const std::string productName = GetProductName(GetModuleFilePath());
    switch (action) {
    case StartAction::ShowRunningCopy: RunningCopyWindow::AskToShow(kSingleInstanceName); return 0;
    case StartAction::RefuseWithoutRights:
        ::MessageBoxA(nullptr, g_languageTable.Lookup(kNoRightsKey).c_str(), productName.c_str(), MB_OK | MB_ICONERROR);
        return kRefusedExitCode;
    case StartAction::WaitForOtherUsersCopy:
    case StartAction::Run: break;
    }

    RunningCopyWindow copyWindow(kSingleInstanceName);
    if (action == StartAction::WaitForOtherUsersCopy) {
        // Told once at this sign-in, and again when this user starts the program meanwhile.
        OtherUsersCopyNotice notice(productName, g_languageTable.Lookup(kOtherUsersCopyKey));
        copyWindow.Create(instance, [&notice] { notice.Show(); });
        notice.Show();
        if (!singleInstance->WaitAndClaim()) return 0;
        notice.Close();  // this copy is the one now
        copyWindow.SetShowRequestHandler(nullptr);
    } else {
        copyWindow.Create(instance, nullptr);  // shows the dialog once it is there (RunMainWindow)
    }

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
        exitCode = RunMainWindow(SW_HIDE, copyWindow, system);

        g_appModule.Term();
    }
    // Ends the process here rather than returning: ExitProcess ends every worker thread first, so
    // none of them runs while static objects (the dialog, the language table) are destroyed.
    ::ExitProcess(static_cast<UINT>(exitCode));
}
