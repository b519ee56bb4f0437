/*
 * Converts 8-bit text in the ANSI code page to UTF-16 by first asking for the length, then
 * converting into a string of exactly that size; the BSTR form is built from that wide text.
 */
#include "app/com_support.h"

std::wstring WideFromAnsi(const std::string& text) {
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

unique_bstr BstrFromAnsi(const std::string& text) {
    const std::wstring wide = WideFromAnsi(text);
    return unique_bstr(::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}
