#include "lists/state_files.h"

#include <windows.h>

#include <cstdlib>

#include "app/file_services.h"
#include "app/paths.h"
#include "lists/list_syntax.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kDecimal = 10;

// The non-empty pieces of text between occurrences of the separator.
std::vector<std::string_view> NonEmptyPieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t cut = text.find(separator);
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty()) pieces.push_back(piece);
        if (cut == std::string_view::npos) return pieces;
        text.remove_prefix(cut + separator.size());
    }
}
}  // namespace

bool StateFile::WriteLine(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteFile(m_file.get(), data, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    // On disk before the next change is made: a crash mid-boost must not lose this record.
    return ::FlushFileBuffers(m_file.get()) != FALSE;
}

std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName) {
    unique_hfile file(::CreateFileA(JoinPath(folder, fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return nullptr;
    return std::make_unique<StateFile>(std::move(file));
}

void WriteStateLine(StateFile& file, std::string_view text) {
    file.WriteLine(text);  // a failed write is not detected by the phases; nothing more to do
}

std::string PriorityStateLine(std::string_view path, long priorityClass) {
    std::string line(path);
    line += kPrioritySeparator;
    line += std::to_string(priorityClass);
    return line;
}

std::vector<std::string> ReadStateLines(const std::string& path) {
    std::string content;
    if (!ReadWholeFile(path, content, nullptr, ReadSharing::ReadersAndWriters)) return {};
    return SplitIntoLines(content);
}

bool ParsePriorityStateLine(std::string_view line, PriorityRecord& record) {
    const std::vector<std::string_view> pieces = NonEmptyPieces(line, kPrioritySeparator);
    if (pieces.size() != 2) return false;
    record.path = std::string(pieces[0]);
    record.priorityClass = std::strtol(std::string(pieces[1]).c_str(), nullptr, kDecimal);
    return true;
}
