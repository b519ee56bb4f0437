#include "online/version_compare.h"

#include <cstdlib>

double ReadVersionNumber(const std::string& text) {
    // The program never changes the C locale, so the decimal point is ".".
    return std::strtod(text.c_str(), nullptr);
}

bool IsNewerVersion(const std::string& publishedText, const std::string& ownVersionText) {
    return ReadVersionNumber(publishedText) > ReadVersionNumber(ownVersionText);
}
