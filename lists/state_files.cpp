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
// Beside the state file, the new one that is to replace it.
constexpr std::string_view kReplacementSuffix = ".new";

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

// Open for the restore's work: others may read it meanwhile, but not change it. disposition:
// OPEN_EXISTING, or OPEN_ALWAYS for a file to be made again.
unique_hfile OpenForWork(const std::string& path, DWORD disposition = OPEN_EXISTING) {
    const auto open = [&path, disposition] {
        return unique_hfile(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    unique_hfile file = open();
    if (!file && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A read-only file (set by hand, or copied from a CD) would otherwise keep its records for ever.
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        file = open();
    }
    return file;
}

bool WriteWhole(HANDLE file, std::string_view data) {
    while (!data.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) || written == 0) {
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

bool CutFileAt(HANDLE file, LONGLONG length) {
    LARGE_INTEGER position{};
    position.QuadPart = length;
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ::SetEndOfFile(file) && ::FlushFileBuffers(file);
}

}  // namespace

bool StateFile::WriteLine(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    if (!WriteWhole(m_file.get(), line)) {
        CutAt(m_length);  // no half line stays behind: the file holds whole records only
        return false;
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
    return CutFileAt(m_file.get(), length);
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

std::string PowerPlanStateLine(const PowerPlanRecord& record) {
    return record.original + std::string(kPrioritySeparator) + record.switchedTo;
}

bool ParsePowerPlanStateLine(std::string_view line, PowerPlanRecord& record) {
    const std::vector<std::string_view> pieces = NonEmptyPieces(line, kPrioritySeparator);
    if (pieces.size() != 2) return false;
    record.original = std::string(pieces[0]);
    record.switchedTo = std::string(pieces[1]);
    return true;
}

std::unique_ptr<PendingStateLines> PendingStateLines::Open(const std::string& path) {
    unique_hfile file = OpenForWork(path);
    if (!file) return nullptr;
    std::string content;
    if (!ReadOpenFile(file.get(), content)) return nullptr;
    std::vector<LinePiece> lines = SplitIntoLinePieces(content);
    const auto length = static_cast<LONGLONG>(content.size());
    // A file without a line (a phase that changed nothing) has nothing left to undo.
    if (lines.empty()) {
        file.reset();
        RemoveFile(path);
    }
    return std::unique_ptr<PendingStateLines>(new PendingStateLines(path, std::move(file), length, std::move(lines)));
}

PendingStateLines::PendingStateLines(std::string path, unique_hfile file, LONGLONG length, std::vector<LinePiece> lines)
    : m_path(std::move(path)), m_file(std::move(file)), m_length(length), m_lines(std::move(lines)) {}

bool PendingStateLines::Drop(std::size_t index) {
    const bool dropped = index + 1 == m_lines.size() ? CutAfterLast(index) : RewriteWithout(index);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_lines.empty()) RemoveEmptiedFile();
    return dropped;
}

// The last line goes by cutting the file where its piece begins; with the only line the file is
// emptied before it is removed: should the removal fail, the next restore finds no line that has
// been dealt with already.
bool PendingStateLines::CutAfterLast(std::size_t index) {
    const LONGLONG length = index == 0 ? 0 : static_cast<LONGLONG>(m_lines[index].offset);
    if (!m_file || !CutFileAt(m_file.get(), length)) return false;
    m_length = length;
    return true;
}

// The lines that stay go to a new file, flushed, which then takes the old one's place in one
// rename: at no moment is the file on disk half written.
bool PendingStateLines::RewriteWithout(std::size_t index) {
    std::string content;
    std::vector<std::size_t> offsets;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        if (line == index) continue;
        offsets.push_back(content.size());
        content += m_lines[line].text;
        content += kLineEnd;
    }
    const std::string replacement = m_path + std::string(kReplacementSuffix);
    {
        const unique_hfile file(::CreateFileA(replacement.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !WriteWhole(file.get(), content) || !::FlushFileBuffers(file.get())) {
            RemoveFile(replacement);
            return false;
        }
    }
    m_file.reset();  // the file cannot be replaced while this handle holds it
    const bool replaced =
        ::MoveFileExA(replacement.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) RemoveFile(replacement);
    // Taken again for the lines still to come; should that fail, later drops leave their lines for
    // the next restore, as a failed cut does.
    m_file = OpenForWork(m_path);
    if (!replaced) return false;
    m_length = static_cast<LONGLONG>(content.size());
    std::size_t next = 0;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        if (line != index) m_lines[line].offset = offsets[next++];
    }
    return true;
}

void PendingStateLines::RemoveEmptiedFile() {
    m_file.reset();
    RemoveFile(m_path);
}

bool PendingStateLines::Append(std::string_view text) {
    if (!m_file) {
        // The file went with its last line, or could not be taken again after a replacement.
        m_file = OpenForWork(m_path, OPEN_ALWAYS);
        LARGE_INTEGER size{};
        if (!m_file || !::GetFileSizeEx(m_file.get(), &size)) return false;
        m_length = size.QuadPart;
    }
    // Whatever the file ends with (a line without its end, zero bytes), the new line is one of its own.
    LONGLONG length = m_length;
    std::string line(text);
    line += kLineEnd;
    LARGE_INTEGER end{};
    const bool ended = EndsLastLine(m_file.get(), length);
    end.QuadPart = length;
    if (!ended || !::SetFilePointerEx(m_file.get(), end, nullptr, FILE_BEGIN) || !WriteWhole(m_file.get(), line) ||
        !::FlushFileBuffers(m_file.get())) {
        CutFileAt(m_file.get(), m_length);  // no half line stays behind
        return false;
    }
    m_lines.push_back({std::string(text), static_cast<std::size_t>(length)});
    m_length = length + static_cast<LONGLONG>(line.size());
    return true;
}

std::vector<std::string> PendingStateLines::All() const {
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const LinePiece& line : m_lines) texts.push_back(line.text);
    return texts;
}

void PendingStateLines::DropAll() {
    m_lines.clear();
    // Emptied first, as by Drop: should the removal fail, no line is dealt with twice.
    if (m_file) CutFileAt(m_file.get(), 0);
    RemoveEmptiedFile();
}

void PendingStateLines::DropAllRepeatable() {
    m_lines.clear();
    RemoveEmptiedFile();
}

std::optional<std::vector<std::string>> ReadStateRecords(const std::string& path) {
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::vector<std::string>{};
    const unique_hfile file = OpenForSharedReading(path);
    std::string content;
    if (!file || !ReadOpenFile(file.get(), content)) return std::nullopt;
    return SplitIntoLines(content);
}

std::size_t CountStateFileRecords(const std::string& path) {
    const auto records = ReadStateRecords(path);
    return records ? records->size() : 1;
}
