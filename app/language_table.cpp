/*
 * Looks up the user's texts by key in an INI file's [String] section, then in a second file, and
 * failing both returns the key itself, with the escapes \r, \n and \t turned into control
 * characters when asked. TranslateWindow runs the same lookup on a window's caption and, through
 * EnumChildWindows, on the caption of each window below it, passing the table as the callback's
 * LPARAM. One global table serves the program, and SetFiles sets the two paths that every lookup
 * reads afresh.
 */
#include "app/language_table.h"

#include <string_view>

#include "app/window_text.h"

CLanguageTable g_languageTable;

namespace {

constexpr const char* kLanguageSection = "String";
// Room for a text of 65,534 characters. On the heap: worker threads look texts up too, and their
// stacks are small.
constexpr DWORD kLookupBufferSize = 65535;

std::string ReadLanguageText(const std::string& key, const std::string& filePath) {
    std::string buffer(kLookupBufferSize, '\0');
    // The "" default makes a missing key come back with length 0, so Lookup cannot tell a missing
    // key from a key whose value is empty.
    const DWORD length = ::GetPrivateProfileStringA(kLanguageSection, key.c_str(), "", buffer.data(), kLookupBufferSize,
                                                    filePath.c_str());
    // The returned length excludes the terminator, so resizing to it drops the unused zeros.
    buffer.resize(length);
    return buffer;
}

// One left-to-right pass; what it inserts is not scanned again.
std::string ReplaceEscape(const std::string& text, char letter, char replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash is consumed only with the letter after it, so "\\n" (backslash, backslash,
        // n) gives a backslash then LF, and a trailing backslash stays.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == letter) {
            result += replacement;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

void TranslateCaption(const CLanguageTable& table, HWND window) {
    const std::string caption = GetWindowTextString(window);
    // An empty caption has no key to look up and is left as it is.
    if (caption.empty()) return;
    // Lookup gives the caption itself back when neither file has it, so such a window keeps its
    // caption.
    const std::string text = table.Lookup(caption, true);
    if (!text.empty()) ::SetWindowTextA(window, text.c_str());
}

BOOL CALLBACK TranslateChild(HWND child, LPARAM table) {
    // Returning TRUE keeps the enumeration going over every remaining window.
    TranslateCaption(*reinterpret_cast<const CLanguageTable*>(table), child);
    return TRUE;
}

}  // namespace

std::string ExpandEscapes(const std::string& text) {
    // Example: "a\tb\r\n" comes out as a, tab, b, CR, LF.
    return ReplaceEscape(ReplaceEscape(ReplaceEscape(text, 'r', '\r'), 'n', '\n'), 't', '\t');
}

void CLanguageTable::SetFiles(const std::string& primaryPath, const std::string& fallbackPath) {
    m_primaryPath = primaryPath;
    m_fallbackPath = fallbackPath;
}

std::string CLanguageTable::Lookup(const std::string& key, bool expandEscapes) const {
    std::string text = ReadLanguageText(key, m_primaryPath);
    // The fallback file is read only when the primary one yields empty text and a fallback path is
    // set.
    if (text.empty() && !m_fallbackPath.empty()) text = ReadLanguageText(key, m_fallbackPath);
    // The key comes back as written, without escape expansion.
    if (text.empty()) return key;
    return expandEscapes ? ExpandEscapes(text) : text;
}

BOOL CLanguageTable::TranslateWindow(HWND window) const {
    TranslateCaption(*this, window);
    return ::EnumChildWindows(window, TranslateChild, reinterpret_cast<LPARAM>(this));
}
