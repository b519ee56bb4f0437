#pragma once
// The update check: compares the program's own "ProductVersion" with the version the maker
// publishes (CurrentUpdateInfoUrl) and, when the published one is newer, offers the download page.
// It runs on worker threads only; its message boxes are owned by the window given to it.
#include <windows.h>

#include <functional>
#include <string>

#include "app/language_table.h"

enum class UpdateCheckResult {
    CheckFailed = -1,   // no answer, an HTTP status other than 200, or a text without a version first
    UpToDate = 0,       // the published version was read and is not higher
    UpdateOffered = 1,  // the published version is higher and the offer was shown (whatever the answer)
};

// The version stands at the start of the answer; a few KiB leave room for blank lines before it
// while an endless or huge answer costs no more than that.
inline constexpr size_t kMaxUpdateInfoBytes = 4096;

// How long the check waits for the connection, for each piece of the answer, and for the whole
// answer: a server that stops sending (or sends a byte now and then) fails the check instead of
// holding it, and the interactive check's user, for ever.
inline constexpr DWORD kUpdateAnswerTimeoutMs = 20 * 1000;

inline constexpr int kSilentUpdateAttempts = 10;
inline constexpr DWORD kSilentUpdatePauseMs = 2 * 60 * 1000;

// What the check does beyond its own logic that a test must not wait for or let happen: the pause
// between silent attempts and opening the browser.
struct UpdateCheckHooks {
    std::function<void()> pauseBetweenAttempts;                         // sleeps kSilentUpdatePauseMs
    std::function<void(HWND owner, const char* url)> openDownloadPage;  // through the desktop shell
};
// The hooks the program uses.
UpdateCheckHooks DefaultUpdateCheckHooks();

// Everything a check works with, handed in by the caller.
struct UpdateCheckRequest {
    HWND owner = nullptr;      // owns the message boxes
    CLanguageTable texts;      // the message boxes' texts
    std::string settingsPath;  // Settings.ini, which may name another address for the version
    UpdateCheckHooks hooks = DefaultUpdateCheckHooks();
    DWORD answerTimeoutMs = kUpdateAnswerTimeoutMs;
};

// One complete check on the calling thread, which must have initialised COM. It reads at most
// kMaxUpdateInfoBytes of the answer, straight into memory, and takes only the version number from
// it (PublishedVersion). An error page, a captive portal's login page or an empty answer says
// nothing about the published version, so it fails the check like no answer at all.
UpdateCheckResult CheckForUpdate(const UpdateCheckRequest& request);

// Thread entries; the parameter is a const UpdateCheckRequest* that stays unchanged until the
// thread ends, so a worker reads nothing else of its caller. Silent: up to kSilentUpdateAttempts
// checks with a pause after each failed one; it says nothing unless it offers an update.
// Interactive: one check, then a message box for a failed check and for up to date.
DWORD WINAPI SilentUpdateThreadProc(LPVOID request);
DWORD WINAPI InteractiveUpdateThreadProc(LPVOID request);
