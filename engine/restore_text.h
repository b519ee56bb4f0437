#pragma once
// The text operations the restore reads its state files with.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Cuts text at every occurrence of any separator (non-empty texts). At each step the earliest
// occurrence wins; of two at the same place, the later separator in the list. With skipEmpty,
// empty pieces are dropped.
std::vector<std::string> SplitText(std::string_view text, std::initializer_list<std::string_view> separators,
                                   bool skipEmpty);

// The part of a path after its last backslash or colon; a path with neither, whole.
std::string FileNameFromPath(std::string_view path);
