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

constexpr DWORD kHttpOk = 200;

// Reads the beginning of the update information, at most kMaxUpdateInfoBytes, into text; false
// when no whole answer with HTTP status 200 came within the time allowed (text is then empty).
// Whatever the server sends beyond that is never read: closing the request drops the connection.
bool DownloadUpdateInfo(const UpdateCheckRequest& checkRequest, std::string& text) {
    text.clear();
    const SystemLibrary wininet("wininet.dll");
    const auto open = wininet.Find<decltype(::InternetOpenA)>("InternetOpenA");
    const auto crackUrl = wininet.Find<decltype(::InternetCrackUrlA)>("InternetCrackUrlA");
    const auto connect = wininet.Find<decltype(::InternetConnectA)>("InternetConnectA");
    const auto openRequest = wininet.Find<decltype(::HttpOpenRequestA)>("HttpOpenRequestA");
    const auto setOption = wininet.Find<decltype(::InternetSetOptionA)>("InternetSetOptionA");
    const auto sendRequest = wininet.Find<decltype(::HttpSendRequestA)>("HttpSendRequestA");
    const auto queryInfo = wininet.Find<decltype(::HttpQueryInfoA)>("HttpQueryInfoA");
    const auto read = wininet.Find<decltype(::InternetReadFile)>("InternetReadFile");
    const auto close = wininet.Find<InternetHandle::Close>("InternetCloseHandle");
    if (!open || !crackUrl || !connect || !openRequest || !setOption || !sendRequest || !queryInfo || !read || !close)
        return false;

    // Only http and https: other schemes have no status to judge the answer by.
    const std::string url = CurrentUpdateInfoUrl(checkRequest.settingsPath);
    std::string host(INTERNET_MAX_HOST_NAME_LENGTH, '\0');
    std::string path(url.size() + 1, '\0');
    std::string extra(url.size() + 1, '\0');
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!crackUrl(url.c_str(), 0, 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    const std::string object = std::string(path.c_str()) + extra.c_str();

    const InternetHandle session(open(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), close);
    if (!session) return false;
    DWORD timeout = checkRequest.answerTimeoutMs;
    setOption(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
    const InternetHandle connection(
        connect(session.get(), host.c_str(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), close);
    if (!connection) return false;
    // Always from the server, and nothing kept in the cache: a cached copy would hide a newly
    // published version.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES |
                        (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
    const InternetHandle request(
        openRequest(connection.get(), "GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0), close);
    if (!request) return false;
    // Set on the request itself, before it is sent: each wait for the server ends after this long.
    for (const DWORD option : {INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        setOption(request.get(), option, &timeout, sizeof(timeout));  // failed: the system's own limits stay
    }
    const ULONGLONG deadline = ::GetTickCount64() + checkRequest.answerTimeoutMs;
    if (!sendRequest(request.get(), nullptr, 0, nullptr, 0)) return false;
    // Redirects have been followed already; what is left is the final page's status. An address
    // that is not http or https has none, and fails too.
    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    if (!queryInfo(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, nullptr) ||
        status != kHttpOk) {
        return false;
    }
    std::string answer(kMaxUpdateInfoBytes, '\0');
    size_t length = 0;
    while (length < answer.size()) {
        DWORD got = 0;
        // A read that fails (the server went quiet or hung up early) leaves a cut-off answer.
        if (!read(request.get(), answer.data() + length, static_cast<DWORD>(answer.size() - length), &got))
            return false;
        if (got == 0) break;  // the whole answer
        length += got;
        if (::GetTickCount64() > deadline) return false;
    }
    answer.resize(length);
    text = std::move(answer);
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
    const bool downloaded = DownloadUpdateInfo(request, answer);
    const std::string ownPath = GetModuleFilePath();
    const std::string ownVersion = GetProductVersion(ownPath);
    // Only the version number is taken from the answer: the offer never shows the server's words.
    const std::string published = downloaded ? PublishedVersion(answer) : std::string();
    if (published.empty()) return UpdateCheckResult::CheckFailed;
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
