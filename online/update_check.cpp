#include "online/update_check.h"

#include <shellapi.h>
#include <urlmon.h>
#include <wininet.h>

#include <string>

#include "app/file_services.h"
#include "app/paths.h"
#include "app/version_info.h"
#include "app/format_text.h"
#include "app/language_table.h"
#include "app/com_support.h"
#include "online/site.h"
#include "online/system_library.h"
#include "online/version_compare.h"

namespace {

constexpr const char* kScratchExtension = ".txt";
constexpr const char* kOfferTextKey = "LNG29";  // product name, downloaded text, own version
constexpr const char* kCheckFailedTextKey = "LNG32";
constexpr const char* kUpToDateTextKey = "LNG33";
constexpr UINT kOfferStyle = MB_OKCANCEL | MB_ICONINFORMATION;

std::string OwnVersionString(const char* key) {
    return GetFileVersionString(key, GetModuleFilePath());
}

// Downloads the update information into text; false when the download failed (text is then empty).
bool DownloadUpdateInfo(std::string& text) {
    text.clear();
    const SystemLibrary urlmon("urlmon.dll");
    const SystemLibrary wininet("wininet.dll");
    const auto downloadToFile = urlmon.Find<decltype(::URLDownloadToFileA)>("URLDownloadToFileA");
    const auto deleteCacheEntry = wininet.Find<decltype(::DeleteUrlCacheEntryA)>("DeleteUrlCacheEntryA");
    if (!downloadToFile) return false;
    const std::string url = CurrentUpdateInfoUrl();
    const std::string scratchPath = MakeScratchFilePath(kScratchExtension);
    // A cached copy would hide a newly published version; failing only means none was cached.
    if (deleteCacheEntry) deleteCacheEntry(url.c_str());
    const bool downloaded = downloadToFile(nullptr, url.c_str(), scratchPath.c_str(), 0, nullptr) == S_OK;
    // An unreadable file leaves the text empty, which reads as version 0 (up to date).
    if (downloaded) ReadWholeFile(scratchPath, text);
    RemoveFile(scratchPath);
    return downloaded;
}

void ShowOwnMessage(HWND owner, const char* textKey, UINT style) {
    ::MessageBoxA(owner, g_languageTable.Lookup(textKey).c_str(), OwnVersionString("ProductName").c_str(), style);
}

}  // namespace

UpdateCheckHooks DefaultUpdateCheckHooks() {
    return {
        [] { ::Sleep(kSilentUpdatePauseMs); },
        // Whether the browser opened is not looked at: there is nothing else to offer.
        [](HWND owner, const char* url) { ::ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL); },
    };
}

UpdateCheckHooks g_updateCheckHooks = DefaultUpdateCheckHooks();

UpdateCheckResult CheckForUpdate(HWND owner) {
    std::string published;
    const bool downloaded = DownloadUpdateInfo(published);
    const std::string ownVersion = OwnVersionString("ProductVersion");
    if (!downloaded) return UpdateCheckResult::CheckFailed;
    if (!IsNewerVersion(published, ownVersion)) return UpdateCheckResult::UpToDate;

    const std::string productName = OwnVersionString("ProductName");
    const std::string offer = FormatText(g_languageTable.Lookup(kOfferTextKey), {productName, published, ownVersion});
    if (::MessageBoxA(owner, offer.c_str(), productName.c_str(), kOfferStyle) == IDOK) {
        g_updateCheckHooks.openDownloadPage(owner, DownloadPageUrl);
    }
    return UpdateCheckResult::UpdateOffered;
}

DWORD WINAPI SilentUpdateThreadProc(LPVOID ownerWindow) {
    const ComApartment apartment;
    const HWND owner = static_cast<HWND>(ownerWindow);
    for (int attempt = 0; attempt < kSilentUpdateAttempts; ++attempt) {
        if (CheckForUpdate(owner) != UpdateCheckResult::CheckFailed) break;
        // The pause follows the last failed attempt too, before the thread gives up.
        g_updateCheckHooks.pauseBetweenAttempts();
    }
    return 0;
}

DWORD WINAPI InteractiveUpdateThreadProc(LPVOID ownerWindow) {
    const ComApartment apartment;
    const HWND owner = static_cast<HWND>(ownerWindow);
    switch (CheckForUpdate(owner)) {
    case UpdateCheckResult::CheckFailed: ShowOwnMessage(owner, kCheckFailedTextKey, MB_ICONERROR); break;
    case UpdateCheckResult::UpToDate: ShowOwnMessage(owner, kUpToDateTextKey, MB_ICONINFORMATION); break;
    case UpdateCheckResult::UpdateOffered: break;  // the offer was the message
    }
    return 0;
}
