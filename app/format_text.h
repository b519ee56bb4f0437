#pragma once
// Fills a format text from a language file with string arguments. Language files are edited by
// users, so the format is untrusted: only "%s" (the next argument, or "" when none is left) and
// "%%" are honoured; any other conversion is copied as it stands. Never reads stray memory.
#include <initializer_list>
#include <string>
#include <string_view>

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> arguments);
