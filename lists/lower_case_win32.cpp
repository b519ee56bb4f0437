#include <windows.h>

#include "lists/list_syntax.h"

// The ANSI code page's rules; under the program's UTF-8 code page this lowers non-Latin letters too.
std::string LowerCase(std::string_view text) {
    std::string copy(text);
    ::CharLowerA(copy.data());
    return copy;
}
