#pragma once
// Versions are decimal numbers with a point ("1.09"), compared as numbers, not component by
// component: 1.9 is newer than 1.10, and 1.1 equals 1.10.
#include <string>

// The leading number of a text as the C library's atof reads it (white space skipped, longest
// numeric prefix); 0 when the text starts with no number.
double ReadVersionNumber(const std::string& text);
// The version at the start of the update information, in the program's own notation: after a
// UTF-8 byte-order mark and any white space, digits, a point and digits ("1.10"), followed by white
// space or the end of the text. Empty when the text does not start so or the number runs longer
// than kMaxVersionLength: such an answer offers nothing. This is all of the answer that the
// program ever shows.
std::string PublishedVersion(const std::string& text);
inline constexpr size_t kMaxVersionLength = 16;

// True when the published text's leading number is strictly greater than the own one's.
bool IsNewerVersion(const std::string& publishedText, const std::string& ownVersionText);
