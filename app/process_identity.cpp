#include "app/process_identity.h"

#include <sddl.h>

#include <vector>

#include "app/growing_text.h"
#include "app/handles.h"

std::string ProcessImagePathOf(HANDLE process) {
    return ReadGrowingText([process](char* buffer, DWORD capacity) -> DWORD {
        DWORD length = capacity;
        if (::QueryFullProcessImageNameA(process, 0, buffer, &length)) return length;
        return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? capacity : 0;
    });
}

std::string ProcessImagePathOf(DWORD processId) {
    const unique_handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process ? ProcessImagePathOf(process.get()) : std::string();
}

std::string ProcessUserSid(HANDLE process) {
    unique_handle token;
    if (!::OpenProcessToken(process, TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);  // fails by design: asks the size
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    char* text = nullptr;
    if (!::ConvertSidToStringSidA(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    const unique_hlocal owner(text);
    return text;
}
