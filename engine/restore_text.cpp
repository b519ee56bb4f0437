/*
 * Cuts state-file text into pieces at any of several separators, and takes the file name off a
 * path; both work on views and copy only the pieces returned.
 */
#include "engine/restore_text.h"

std::vector<std::string> SplitText(std::string_view text, std::initializer_list<std::string_view> separators,
                                   bool skipEmpty) {
    std::vector<std::string> pieces;
    const auto append = [&pieces, skipEmpty](std::string_view piece) {
        if (!piece.empty() || !skipEmpty) pieces.emplace_back(piece);
    };
    std::string_view rest = text;
    for (;;) {
        std::size_t cut = std::string_view::npos;
        std::size_t cutLength = 0;
        for (std::string_view separator : separators) {
            // An empty separator is skipped: find of an empty view returns 0 at once, so the loop
            // would never move on.
            const std::size_t found = separator.empty() ? std::string_view::npos : rest.find(separator);
            // With {"\r", "\r\n"} on "a\r\nb", both are found at 1 and "\r\n" wins, giving "a","b"
            // rather than an empty piece between.
            if (found != std::string_view::npos && (cut == std::string_view::npos || found <= cut)) {
                cut = found;
                cutLength = separator.size();
            }
        }
        if (cut == std::string_view::npos) break;
        append(rest.substr(0, cut));
        rest.remove_prefix(cut + cutLength);
    }
    // The text after the last cut is always offered, so an empty text without skipEmpty yields one
    // empty piece.
    append(rest);
    return pieces;
}

std::string FileNameFromPath(std::string_view path) {
    // The colon also counts, so "C:game.exe" gives "game.exe".
    const std::size_t last = path.find_last_of("\\:");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}
