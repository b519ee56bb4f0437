// Reading the history back, apart from writing it: the command-line program reads, and needs
// nothing of the writer.
#include "app/file_services.h"
#include "app/history_file.h"
#include "app/paths.h"

namespace {

// The non-empty lines of a file's text, a last line without its line end included.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
        if (end == std::string::npos) end = text.size();
        std::size_t cut = end;
        if (cut > start && text[cut - 1] == '\r') --cut;
        if (cut > start) lines.push_back(text.substr(start, cut - start));
        start = end + 1;
    }
    return lines;
}

bool SameFile(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return ::GetFileInformationByHandle(first, &a) && ::GetFileInformationByHandle(second, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::vector<std::string> ReadHistoryTail(const std::string& folder, std::size_t count,
                                         const std::function<void()>& betweenOpens) {
    const std::string currentPath = JoinPath(folder, kHistoryFileName);
    unique_hfile current = OpenForSharedReading(currentPath);
    if (betweenOpens) betweenOpens();
    unique_hfile older = OpenForSharedReading(JoinPath(folder, kOlderHistoryFileName));
    // Turned over between the two opens: the file opened as the current one is the older one now,
    // and read as both it would give its lines twice.
    if (current && older && SameFile(current.get(), older.get())) current = OpenForSharedReading(currentPath);

    std::vector<std::string> tail;
    for (const unique_hfile* file : {&current, &older}) {
        if (tail.size() >= count) break;
        std::string text;
        if (!*file || !ReadOpenFile(file->get(), text)) continue;
        const std::vector<std::string> lines = LinesOf(text);
        const std::size_t wanted = count - tail.size();
        const std::size_t from = lines.size() > wanted ? lines.size() - wanted : 0;
        tail.insert(tail.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }
    return tail;
}
