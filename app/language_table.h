#pragma once
// The user's texts by key ("LNG" + number), from the [String] section of the chosen language file.
// A key that file lacks is taken from the fallback file (English), and a key both lack stands for
// itself. The files are read at every lookup, so an edited file needs no restart.
#include <windows.h>
#include <string>

class CLanguageTable {
public:
    void SetFiles(const std::string& primaryPath, const std::string& fallbackPath);
    std::string Lookup(const std::string& key, bool expandEscapes = true) const;
    // Translates a window and all windows below it: each caption is a key, replaced by its text.
    BOOL TranslateWindow(HWND window) const;

private:
    std::string m_primaryPath;
    std::string m_fallbackPath;
};

extern CLanguageTable g_languageTable;

// Turns the escapes \r, \n and \t of a language text into CR, LF and tab, in three passes in that
// order (what one pass inserts is not read again by it).
std::string ExpandEscapes(const std::string& text);
