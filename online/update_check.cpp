#include "online/update_check.h"

#include <shellapi.h>
#include <urlmon.h>
#include <wininet.h>

#include <string>

#include "app/file_services.h"
#include "app/paths.h"
#include "app/version_info.h"
#include "app/format_text.h"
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

// Downloads the update information into text; false when the download failed (text is then empty).
bool DownloadUpdateInfo(const std::string& settingsPath, std::string& text) {
    text.clear();
    const SystemLibrary urlmon("urlmon.dll");
    const SystemLibrary wininet("wininet.dll");
    const auto downloadToFile = urlmon.Find<decltype(::URLDownloadToFileA)>("URLDownloadToFileA");
    const auto deleteCacheEntry = wininet.Find<decltype(::DeleteUrlCacheEntryA)>("DeleteUrlCacheEntryA");
    if (!downloadToFile) return false;
    const std::string url = CurrentUpdateInfoUrl(settingsPath);
    const std::string scratchPath = MakeScratchFilePath(kScratchExtension);
    // A cached copy would hide a newly published version; failing only means none was cached.
    if (deleteCacheEntry) deleteCacheEntry(url.c_str());
    const bool downloaded = downloadToFile(nullptr, url.c_str(), scratchPath.c_str(), 0, nullptr) == S_OK;
    // An unreadable file leaves the text empty, which reads as version 0 (up to date).
    if (downloaded) ReadWholeFile(scratchPath, text);
    RemoveFile(scratchPath);
    return downloaded;
}

void ShowOwnMessage(const UpdateCheckRequest& request, const char* textKey, UINT style) {
    ::MessageBoxA(request.owner, request.texts.Lookup(textKey).c_str(), GetProductName(GetModuleFilePath()).c_str(),
                  style);
}

}  // namespace

UpdateCheckHooks DefaultUpdateCheckHooks() {
    return {
        [] { ::Sleep(kSilentUpdatePauseMs); },
        // Whether the browser opened is not looked at: there is nothing else to offer.
        [](HWND owner, const char* url) { ::ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL); },
    };
}

UpdateCheckResult CheckForUpdate(const UpdateCheckRequest& request) {
    std::string published;
    const bool downloaded = DownloadUpdateInfo(request.settingsPath, published);
    const std::string ownPath = GetModuleFilePath();
    const std::string ownVersion = GetProductVersion(ownPath);
    if (!downloaded) return UpdateCheckResult::CheckFailed;
    if (!IsNewerVersion(published, ownVersion)) return UpdateCheckResult::UpToDate;

    const std::string productName = GetProductName(ownPath);
    const std::string offer = FormatText(request.texts.Lookup(kOfferTextKey), {productName, published, ownVersion});
    if (::MessageBoxA(request.owner, offer.c_str(), productName.c_str(), kOfferStyle) == IDOK) {
        request.hooks.openDownloadPage(request.owner, DownloadPageUrl);
    }
    return UpdateCheckResult::UpdateOffered;
}

DWORD WINAPI SilentUpdateThreadProc(LPVOID requestPointer) {
    const ComApartmentGuard apartment;
    const auto& request = *static_cast<const UpdateCheckRequest*>(requestPointer);
    for (int attempt = 0; attempt < kSilentUpdateAttempts; ++attempt) {
        if (CheckForUpdate(request) != UpdateCheckResult::CheckFailed) break;
        // The pause follows the last failed attempt too, before the thread gives up.
        request.hooks.pauseBetweenAttempts();
    }
    return 0;
}

DWORD WINAPI InteractiveUpdateThreadProc(LPVOID requestPointer) {
    const ComApartmentGuard apartment;
    const auto& request = *static_cast<const UpdateCheckRequest*>(requestPointer);
    switch (CheckForUpdate(request)) {
    case UpdateCheckResult::CheckFailed: ShowOwnMessage(request, kCheckFailedTextKey, MB_ICONERROR); break;
    case UpdateCheckResult::UpToDate: ShowOwnMessage(request, kUpToDateTextKey, MB_ICONINFORMATION); break;
    case UpdateCheckResult::UpdateOffered: break;  // the offer was the message
    }
    return 0;
}
