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
#include "lists/list_syntax.h"

inline constexpr const char* kServicesStoppedFile = "services_stopped.lst";
inline constexpr const char* kProcessStoppedFile = "process_stopped.lst";
inline constexpr const char* kRaisedPriorityFile = "process_changedtohighpriority.lst";
// Between the path and the former priority class; neither '|' nor '*' can occur in a path.
inline constexpr std::string_view kPrioritySeparator = "|*|*|*|";

// A state file a boost phase records its changes in, each line written before its change is made.
class StateFile {
public:
    // length: the bytes already in the file, which stay; new lines follow them.
    StateFile(unique_hfile file, std::string fileName, LONGLONG length = 0)
        : m_file(std::move(file)), m_fileName(std::move(fileName)), m_length(length), m_lastLineStart(length) {}
    const std::string& FileName() const { return m_fileName; }
    // Writes text + CR LF and flushes it to disk. False when it could not be written whole; a
    // line written only in part is cut off again (as far as the disk allows).
    bool WriteLine(std::string_view text);
    // Takes back the line last written, for a change that then failed: the file is cut where the
    // line began, and the cut flushed. False when the cut failed and the line may still be there.
    bool TakeBackLastLine();

private:
    bool CutAt(LONGLONG length);

    unique_hfile m_file;
    std::string m_fileName;
    LONGLONG m_length = 0;         // bytes in the file: the lines written and kept
    LONGLONG m_lastLineStart = 0;  // where the line last written begins
};

enum class EarlierLines {
    Dropped,  // the file starts empty
    Kept,     // lines a restore left for later stay, and the new ones follow them
};
// Creates folder\fileName for writing, or opens it as earlier says; null when that fails.
std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName,
                                           EarlierLines earlier = EarlierLines::Dropped);
// path + "|*|*|*|" + the class in decimal.
std::string PriorityStateLine(std::string_view path, long priorityClass);

// The lines of a state file in file order, read as list files are (SplitIntoLines): trimmed,
// blank ones dropped, long ones cut. None when the file cannot be read.
std::vector<std::string> ReadStateLines(const std::string& path);

// A state file the restore works through from its last line up. Once a line has been dealt with
// it is cut off the end of the file and the cut flushed, so a restore that ends midway (a crash,
// Exit, a power cut) resumes at the next start with exactly the lines not yet dealt with. The file
// goes with its last line, and one without a line at once.
class PendingStateLines {
public:
    // The lines of the file at path, read as ReadStateLines reads them; null when the file cannot
    // be opened for reading and writing.
    static std::unique_ptr<PendingStateLines> Open(const std::string& path);

    bool Empty() const { return m_lines.empty(); }
    // The last line not yet dealt with; only while not Empty.
    const std::string& Last() const { return m_lines.back().text; }
    // Cuts the last line off the file, or removes the file when it was the only one left.
    void DropLast();

private:
    PendingStateLines(std::string path, unique_hfile file, std::vector<LinePiece> lines);

    std::string m_path;
    unique_hfile m_file;
    std::vector<LinePiece> m_lines;
};

struct PriorityRecord {
    std::string path;
    long priorityClass = 0;
};
// Reads a priority line back. False unless it splits at the separator, empty pieces dropped,
// into exactly two pieces; a class that is no number reads as 0.
bool ParsePriorityStateLine(std::string_view line, PriorityRecord& record);
