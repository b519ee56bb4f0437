#include "online/update_check.h"

#include <wininet.h>

#include <string>

#include "app/paths.h"
#include "app/version_info.h"
#include "app/format_text.h"
#include "app/com_support.h"
#include "app/desktop_shell.h"
#include "app/system_library.h"
#include "online/site.h"
#include "online/version_compare.h"

namespace {

constexpr const char* kUserAgent = "Tarvelo";
constexpr const char* kOfferTextKey = "LNG29";  // product name, published version, own version
constexpr const char* kCheckFailedTextKey = "LNG32";
constexpr const char* kUpToDateTextKey = "LNG33";
constexpr UINT kOfferStyle = MB_OKCANCEL | MB_ICONINFORMATION;

// An internet handle of the WinINet library loaded by the caller, closed with the object.
class InternetHandle {
public:
    using Close = decltype(::InternetCloseHandle);
    InternetHandle(HINTERNET handle, Close* close) : m_handle(handle), m_close(close) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() {
        if (m_handle) m_close(m_handle);
    }
    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
    Close* m_close;
};

// Reads the beginning of the update information, at most kMaxUpdateInfoBytes, into text; false
// when no answer came (text is then empty). Whatever the server sends beyond that is never read:
// closing the request drops the connection. Any answer counts, an error page too (it holds no
// version, so it reads as up to date).
bool DownloadUpdateInfo(const std::string& settingsPath, std::string& text) {
    text.clear();
    const SystemLibrary wininet("wininet.dll");
    const auto open = wininet.Find<decltype(::InternetOpenA)>("InternetOpenA");
    const auto openUrl = wininet.Find<decltype(::InternetOpenUrlA)>("InternetOpenUrlA");
    const auto read = wininet.Find<decltype(::InternetReadFile)>("InternetReadFile");
    const auto close = wininet.Find<InternetHandle::Close>("InternetCloseHandle");
    if (!open || !openUrl || !read || !close) return false;

    const InternetHandle session(open(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), close);
    if (!session) return false;
    // Always from the server, and nothing kept in the cache: a cached copy would hide a newly
    // published version.
    constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                             INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
    const InternetHandle request(
        openUrl(session.get(), CurrentUpdateInfoUrl(settingsPath).c_str(), nullptr, 0, kFlags, 0), close);
    if (!request) return false;
    text.resize(kMaxUpdateInfoBytes);
    size_t length = 0;
    while (length < text.size()) {
        DWORD got = 0;
        if (!read(request.get(), text.data() + length, static_cast<DWORD>(text.size() - length), &got) || got == 0)
            break;
        length += got;
    }
    text.resize(length);
    return true;
}

void ShowOwnMessage(const UpdateCheckRequest& request, const char* textKey, UINT style) {
    ::MessageBoxA(request.owner, request.texts.Lookup(textKey).c_str(), GetProductName(GetModuleFilePath()).c_str(),
                  style);
}

}  // namespace

UpdateCheckHooks DefaultUpdateCheckHooks() {
    return {
        [] { ::Sleep(kSilentUpdatePauseMs); },
        // In the desktop user's browser, never one with our rights. Whether it opened is not looked
        // at: there is nothing else to offer.
        [](HWND, const char* url) { DesktopShell().Open(url); },
    };
}

UpdateCheckResult CheckForUpdate(const UpdateCheckRequest& request) {
    std::string answer;
    const bool downloaded = DownloadUpdateInfo(request.settingsPath, answer);
    const std::string ownPath = GetModuleFilePath();
    const std::string ownVersion = GetProductVersion(ownPath);
    if (!downloaded) return UpdateCheckResult::CheckFailed;
    // Only the version number is taken from the answer: the offer never shows the server's words.
    const std::string published = PublishedVersion(answer);
    if (published.empty() || !IsNewerVersion(published, ownVersion)) return UpdateCheckResult::UpToDate;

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
