#pragma once
// The history: every log row also goes to a file beside the program, so that what a boost did
// during a game can still be read after the program has exited. Each line carries the local date
// and time; the file is UTF-8 (the program's code page). Each line goes to the system in one write
// as soon as it is logged, so a program that crashes or is killed loses at most the line it was
// writing. At 1 MiB the file becomes the older file (replacing the one before) and a new one begins.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/handles.h"

inline constexpr const char* kHistoryFileName = "Tarvelo.log";
inline constexpr const char* kOlderHistoryFileName = "Tarvelo.old.log";
inline constexpr std::uint64_t kHistoryFileLimit = 1024 * 1024;

// "YYYY-MM-DD hh:mm:ss  text".
std::string FormatHistoryLine(const SYSTEMTIME& localTime, std::string_view text);

class HistoryFile {
public:
    // The history in folder (no trailing backslash); nothing is opened before the first line.
    // limit: the size at which the file is turned over (smaller only in tests).
    explicit HistoryFile(std::string folder, std::uint64_t limit = kHistoryFileLimit);
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    const std::string& Path() const { return m_path; }
    // Appends one line from any thread. A history that cannot be written is skipped silently: the
    // window's log still shows the row.
    void Append(const SYSTEMTIME& localTime, std::string_view text);

private:
    bool Open();
    void TurnOver();

    std::string m_path;
    std::string m_olderPath;
    std::uint64_t m_limit;
    std::mutex m_mutex;  // the boost's worker and the window's thread both log
    unique_hfile m_file;
    std::uint64_t m_size = 0;
};

// The last count lines of the history in folder, oldest first, reaching into the older file
// when the current one holds fewer. LF, CR LF or a run of zero bytes (left by a power cut) ends a
// line; empty lines are skipped. The writer may turn the file over while it is read: both files
// are held open from the start with delete sharing, so the turnover goes ahead, and no line is
// given twice. betweenOpens, when set, is called after the current file is opened and before the
// older one, where such a turnover would fall.
std::vector<std::string> ReadHistoryTail(const std::string& folder, std::size_t count,
                                         const std::function<void()>& betweenOpens = {});
