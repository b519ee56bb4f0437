#pragma once
// Filling the tray icon's record: its text fields (tip, balloon title and text) are fixed-size
// character arrays that a text must be cut to fit.
#include <cstddef>
#include <string_view>

// Copies text into a fixed character field of fieldSize bytes (terminator included), cut short
// when too long. The cut never splits a UTF-8 character, since the program's code page is UTF-8.
void CopyToField(char* field, std::size_t fieldSize, std::string_view text);

template <std::size_t N>
void CopyToField(char (&field)[N], std::string_view text) {
    CopyToField(field, N, text);
}
