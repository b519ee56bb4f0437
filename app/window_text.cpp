#include "app/window_text.h"

std::string GetWindowTextString(HWND window) {
    const int length = ::GetWindowTextLengthA(window);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = ::GetWindowTextA(window, text.data(), length + 1);
    // The length may be an upper bound (multibyte texts), so the copy says how much there is.
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}
