#include "app/history_file.h"

#include <cstdio>

#include "app/paths.h"

std::string FormatHistoryLine(const SYSTEMTIME& localTime, std::string_view text) {
    char stamp[32] = {};
    std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d  ", localTime.wYear, localTime.wMonth,
                  localTime.wDay, localTime.wHour, localTime.wMinute, localTime.wSecond);
    return stamp + std::string(text);
}

HistoryFile::HistoryFile(std::string folder, std::uint64_t limit)
    : m_path(JoinPath(folder, kHistoryFileName)),
      m_olderPath(JoinPath(folder, kOlderHistoryFileName)),
      m_limit(limit) {}

// Readers (the command line's log verb, an editor) may hold the file; deletion is shared too, so
// that turning it over works while one does.
bool HistoryFile::Open() {
    m_file.reset(::CreateFileA(m_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file) return false;
    LARGE_INTEGER size = {};
    m_size = ::GetFileSizeEx(m_file.get(), &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    return true;
}

void HistoryFile::TurnOver() {
    m_file.reset();
    // When the older file cannot be replaced (held without delete sharing), the current file
    // grows on and the next line tries again.
    ::MoveFileExA(m_path.c_str(), m_olderPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void HistoryFile::Append(const SYSTEMTIME& localTime, std::string_view text) {
    std::string line = FormatHistoryLine(localTime, text);
    line += "\r\n";
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file && !Open()) return;
    if (m_size > 0 && m_size + line.size() > m_limit) {
        TurnOver();
        if (!Open()) return;
    }
    // One write per line: once it returns the line is the system's, whatever becomes of us.
    DWORD written = 0;
    ::WriteFile(m_file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    m_size += written;
}
