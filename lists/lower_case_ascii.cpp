// Lower-casing for a native (non-Windows) build of the list syntax, such as the fuzz target:
// ASCII letters only. The program itself uses lower_case_win32.cpp.
#include "lists/list_syntax.h"

std::string LowerCase(std::string_view text) {
    std::string copy(text);
    for (char& c : copy) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return copy;
}
