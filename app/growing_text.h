#pragma once
// Texts Windows hands out through a caller's buffer (paths above all) read in full, whatever their
// length. Under the UTF-8 code page a path of Cyrillic or CJK names passes MAX_PATH bytes at about
// half its characters, so no fixed buffer is large enough.
#include <windows.h>

#include <string>

// Calls read(buffer, capacity) with a buffer that grows until the text fits. read returns the
// length of the text it wrote without terminator; a value of capacity or more when the text did
// not fit (the length needed, or capacity itself for calls that only cut the text); 0 on failure.
// Returns "" on failure and for a text that does not fit even in the largest buffer tried.
//
// A call that cuts the text may also stop short of the buffer's end, at the last whole character
// that fits, and report no error (GetModuleFileNameA does so under the UTF-8 code page). So a text
// is only taken when it leaves room for one more character of the longest kind.
template <typename Read>
std::string ReadGrowingText(Read read) {
    // Past the longest path Windows allows (32,767 UTF-16 units, up to three bytes each in UTF-8).
    constexpr DWORD kLargestCapacity = 128 * 1024;
    constexpr DWORD kLongestCharacter = 4;  // bytes of one UTF-8 character
    DWORD capacity = MAX_PATH;
    std::string text;
    for (;;) {
        text.assign(capacity, '\0');
        const DWORD length = read(text.data(), capacity);
        if (length == 0) return {};
        if (length + kLongestCharacter < capacity) {
            text.resize(length);
            return text;
        }
        if (capacity >= kLargestCapacity) return {};
        // The length needed, with room for the terminator and the one more character asked for
        // above, or twice the room when it is not told.
        capacity = length > capacity ? length + kLongestCharacter + 1 : capacity * 2;
        if (capacity > kLargestCapacity) capacity = kLargestCapacity;
    }
}
