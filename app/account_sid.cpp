/*
 * Turns a process's token user into a SID string, and a SID string back into a readable account
 * name; any step that fails ends in the header's fallback, "" or the SID itself.
 */
#include "app/account_sid.h"

#include <sddl.h>

#include <vector>

#include "app/handles.h"

std::string ProcessUserSid(HANDLE process) {
    unique_handle token;
    if (!::OpenProcessToken(process, TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    // The first call only reports the needed size; with no size there is nothing to fill.
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    char* text = nullptr;
    if (!::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    // The string comes from LocalAlloc; the owner frees it after the return has copied it.
    const unique_hlocal owner(text);
    return text;
}

std::string AccountNameOfSid(const std::string& sid) {
    PSID binary = nullptr;
    if (!::ConvertStringSidToSidA(sid.c_str(), &binary)) return sid;
    const unique_hlocal owner(binary);
    char name[256] = {};
    char domain[256] = {};
    DWORD nameSize = sizeof name;
    DWORD domainSize = sizeof domain;
    SID_NAME_USE use{};
    if (!::LookupAccountSidA(nullptr, binary, name, &nameSize, domain, &domainSize, &use)) return sid;
    return domain[0] ? std::string(domain) + "\\" + name : std::string(name);
}
