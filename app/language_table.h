#pragma once
// Every text the user sees is looked up by key ("LNG" + number) in section "String" of a
// language file, with English.txt behind the chosen file and the key itself behind both.
// No cache: an edited language file takes effect at the next lookup.
#include <windows.h>
#include <string>

class CLanguageTable {
public:
    void SetFiles(const std::string& primaryPath, const std::string& fallbackPath);
    std::string Lookup(const std::string& key, bool expandEscapes = true) const;
    // Replaces the caption of the window and of every descendant by the lookup of that caption.
    BOOL TranslateWindow(HWND window) const;

private:
    std::string m_primaryPath;
    std::string m_fallbackPath;
};

extern CLanguageTable g_languageTable;

// Replaces backslash-r, backslash-n and backslash-t by CR, LF and tab, one pass each in that order.
std::string ExpandEscapes(const std::string& text);
