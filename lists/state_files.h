#pragma once
// The state files a boost leaves beside the executable for the restore, and their format: one
// line per change, each ended by CR LF and flushed to disk as it is written, so a crash loses no
// record. Services are recorded by name, ended programs by executable path, raised programs by a
// priority line (path, kPrioritySeparator, former class in decimal).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/handles.h"

inline constexpr const char* kServicesStoppedFile = "services_stopped.lst";
inline constexpr const char* kProcessStoppedFile = "process_stopped.lst";
inline constexpr const char* kRaisedPriorityFile = "process_changedtohighpriority.lst";
// Between the path and the former priority class; neither '|' nor '*' can occur in a path.
inline constexpr std::string_view kPrioritySeparator = "|*|*|*|";

class StateFile {
public:
    explicit StateFile(unique_hfile file) : m_file(std::move(file)) {}
    // Writes text + CR LF and flushes it; false when the write failed.
    bool WriteLine(std::string_view text);

private:
    unique_hfile m_file;
};

// Creates (or empties) folder\fileName for writing; null when it cannot be created.
std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName);
void WriteStateLine(StateFile& file, std::string_view text);
// path + "|*|*|*|" + the class in decimal.
std::string PriorityStateLine(std::string_view path, long priorityClass);

// The lines of a state file in file order, read as list files are (SplitIntoLines): trimmed,
// blank ones dropped, long ones cut. None when the file cannot be read.
std::vector<std::string> ReadStateLines(const std::string& path);

struct PriorityRecord {
    std::string path;
    long priorityClass = 0;
};
// Reads a priority line back. False unless it splits at the separator, empty pieces dropped,
// into exactly two pieces; a class that is no number reads as 0.
bool ParsePriorityStateLine(std::string_view line, PriorityRecord& record);
