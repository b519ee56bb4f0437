// Reading the history back, apart from writing it: the command-line program reads, and needs
// nothing of the writer.
#include "app/file_services.h"
#include "app/history_file.h"
#include "app/paths.h"

namespace {

// The lines of a file's text, a last line without its line end included; CR LF or LF end a line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t cut = end;
        if (cut > start && text[cut - 1] == '\r') --cut;
        lines.push_back(text.substr(start, cut - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::string> ReadHistoryTail(const std::string& folder, std::size_t count) {
    std::vector<std::string> tail;
    for (const char* name : {kHistoryFileName, kOlderHistoryFileName}) {
        if (tail.size() >= count) break;
        std::string text;
        // The program may be writing the file right now.
        if (!ReadWholeFile(JoinPath(folder, name), text, nullptr, ReadSharing::ReadersAndWriters)) continue;
        std::vector<std::string> lines = LinesOf(text);
        const std::size_t wanted = count - tail.size();
        const std::size_t from = lines.size() > wanted ? lines.size() - wanted : 0;
        tail.insert(tail.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }
    return tail;
}
