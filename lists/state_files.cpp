#include "lists/state_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "app/file_services.h"
#include "app/paths.h"
#include "lists/list_syntax.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kDecimal = 10;
constexpr std::size_t kReadChunkSize = 1024 * 1024;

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

// Every byte of an open file, zero bytes included, so that offsets in the text are offsets in the file.
bool ReadOpenFile(HANDLE file, std::string& content) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) return false;
    content.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, kReadChunkSize));
        if (!::ReadFile(file, content.data() + done, wanted, &read, nullptr) || read == 0) return false;
        done += read;
    }
    return true;
}

// Ends the file's last line with a line break when it has none (a line cut short), so that a line
// written after it stays a line of its own; length grows by what was added.
bool EndsLastLine(HANDLE file, LONGLONG& length) {
    if (length == 0) return true;
    LARGE_INTEGER lastByte{};
    lastByte.QuadPart = length - 1;
    char last = 0;
    DWORD read = 0;
    if (!::SetFilePointerEx(file, lastByte, nullptr, FILE_BEGIN) || !::ReadFile(file, &last, 1, &read, nullptr) ||
        read != 1) {
        return false;
    }
    if (last == '\n') return true;
    DWORD written = 0;
    if (!::WriteFile(file, kLineEnd.data(), static_cast<DWORD>(kLineEnd.size()), &written, nullptr) ||
        written != kLineEnd.size()) {
        return false;
    }
    length += static_cast<LONGLONG>(kLineEnd.size());
    return true;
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
            CutAt(m_length);  // no half line stays behind: the file holds whole records only
            return false;
        }
        data += written;
        left -= written;
    }
    m_lastLineStart = m_length;
    m_length += static_cast<LONGLONG>(line.size());
    // On disk before the change it records is made: a crash right after must not lose it.
    if (::FlushFileBuffers(m_file.get())) return true;
    TakeBackLastLine();
    return false;
}

bool StateFile::TakeBackLastLine() {
    if (!CutAt(m_lastLineStart)) return false;
    m_length = m_lastLineStart;
    return true;
}

bool StateFile::CutAt(LONGLONG length) {
    LARGE_INTEGER position{};
    position.QuadPart = length;
    return ::SetFilePointerEx(m_file.get(), position, nullptr, FILE_BEGIN) && ::SetEndOfFile(m_file.get()) &&
           ::FlushFileBuffers(m_file.get());
}

std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName) {
    unique_hfile file(::CreateFileA(JoinPath(folder, fileName).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return nullptr;
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.get(), &length) || !EndsLastLine(file.get(), length.QuadPart) ||
        !::SetFilePointerEx(file.get(), length, nullptr, FILE_BEGIN)) {
        return nullptr;
    }
    return std::make_unique<StateFile>(std::move(file), fileName, length.QuadPart);
}

std::string PriorityStateLine(std::string_view path, long priorityClass) {
    std::string line(path);
    line += kPrioritySeparator;
    line += std::to_string(priorityClass);
    return line;
}

bool ReadsBackAsOneLine(std::string_view text) {
    constexpr std::string_view kLineBreaking("\r\n\0", 3);
    return !text.empty() && text.size() <= kLinePieceLength && text.find_first_of(kLineBreaking) == text.npos &&
           TrimLine(text).size() == text.size();
}

bool ParsePriorityStateLine(std::string_view line, PriorityRecord& record) {
    const std::vector<std::string_view> pieces = NonEmptyPieces(line, kPrioritySeparator);
    if (pieces.size() != 2) return false;
    record.path = std::string(pieces[0]);
    record.priorityClass = std::strtol(std::string(pieces[1]).c_str(), nullptr, kDecimal);
    return true;
}

std::unique_ptr<PendingStateLines> PendingStateLines::Open(const std::string& path) {
    const auto open = [&path] {
        return unique_hfile(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    unique_hfile file = open();
    if (!file && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A read-only file (set by hand, or copied from a CD) would otherwise keep its records for ever.
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        file = open();
    }
    if (!file) return nullptr;
    std::string content;
    if (!ReadOpenFile(file.get(), content)) return nullptr;
    std::vector<LinePiece> lines = SplitIntoLinePieces(content);
    // A zero byte (a tail that a power cut left unwritten) ends the text of its line.
    std::erase_if(lines, [](LinePiece& line) {
        line.text = std::string(TrimLine(line.text.substr(0, line.text.find('\0'))));
        return line.text.empty();
    });
    // A file without a line (a phase that changed nothing) has nothing left to undo.
    if (lines.empty()) {
        file.reset();
        RemoveFile(path);
    }
    return std::unique_ptr<PendingStateLines>(new PendingStateLines(path, std::move(file), std::move(lines)));
}

PendingStateLines::PendingStateLines(std::string path, unique_hfile file, std::vector<LinePiece> lines)
    : m_path(std::move(path)), m_file(std::move(file)), m_lines(std::move(lines)) {}

void PendingStateLines::DropLast() {
    const std::size_t lineStart = m_lines.back().offset;
    m_lines.pop_back();
    // With the last line the file is emptied before it is removed: should the removal fail, the
    // next restore finds no line that has been dealt with already.
    LARGE_INTEGER position{};
    position.QuadPart = m_lines.empty() ? 0 : static_cast<LONGLONG>(lineStart);
    // A cut that fails leaves the line for the next restore, which then deals with it once more.
    if (::SetFilePointerEx(m_file.get(), position, nullptr, FILE_BEGIN) && ::SetEndOfFile(m_file.get())) {
        ::FlushFileBuffers(m_file.get());
    }
    if (m_lines.empty()) {
        m_file.reset();
        RemoveFile(m_path);
    }
}

std::vector<std::string> PendingStateLines::All() const {
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const LinePiece& line : m_lines) texts.push_back(line.text);
    return texts;
}

void PendingStateLines::DropAll() {
    m_lines.clear();
    // Emptied first, as by DropLast: should the removal fail, no line is dealt with twice.
    LARGE_INTEGER start{};
    if (m_file && ::SetFilePointerEx(m_file.get(), start, nullptr, FILE_BEGIN) && ::SetEndOfFile(m_file.get())) {
        ::FlushFileBuffers(m_file.get());
    }
    m_file.reset();
    RemoveFile(m_path);
}
