#pragma once
// The state files a boost leaves beside the executable for the restore, and their format: one
// line per change, each ended by CR LF and flushed to disk as it is written, so a crash loses no
// record. Services are recorded by name, ended programs by executable path, raised programs by a
// priority line (path, kPrioritySeparator, former class in decimal), a power-plan switch by the plan
// before it and the plan after.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/handles.h"
#include "lists/list_syntax.h"

inline constexpr const char* kServicesStoppedFile = "services_stopped.lst";
inline constexpr const char* kProcessStoppedFile = "process_stopped.lst";
inline constexpr const char* kRaisedPriorityFile = "process_changedtohighpriority.lst";
// One line: the power plan active before the boost, the separator, the plan it switched to (each
// a GUID in registry form).
inline constexpr const char* kPowerPlanFile = "powerplan_changed.lst";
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

// Opens folder\fileName for writing, creating it when it does not exist; null when that fails.
// Lines a restore could not deal with yet stay, and the new ones follow them: a record is never
// thrown away before it has been undone.
std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName);
// path + "|*|*|*|" + the class in decimal.
std::string PriorityStateLine(std::string_view path, long priorityClass);

// True when text, written as a line, reads back as that same one line: not blank, no longer than a
// line piece (kLinePieceLength), without line breaks or zero bytes, and nothing that trimming would
// take off its ends. A record that fails this would come back cut or in pieces, and be lost.
bool ReadsBackAsOneLine(std::string_view text);

// The one reader of the state files: every line of the file, read as list files are
// (SplitIntoLines: trimmed, blank ones dropped, long ones cut, and a run of zero bytes, as a power
// cut leaves it, ending a line). The restore works a file through with PendingStateLines; the record
// count, the command line and the uninstaller only look, with ReadStateRecords.
//
// A state file the restore works through. Once a line has been dealt with it is removed from the
// file and the change flushed, so a restore that ends midway (a crash, Exit, a power cut) resumes at
// the next start with exactly the lines not yet dealt with. The last line goes by cutting the file
// short; any other by writing the lines that stay to a new file that then replaces the old one, so
// a crash at any moment leaves either every line or every line but that one. The file goes with its
// last line, and one without a line at once.
class PendingStateLines {
public:
    // The lines of the file at path in file order. Null when the file cannot be opened for reading
    // and writing, or read: a file held open by another program, one without access, a folder.
    static std::unique_ptr<PendingStateLines> Open(const std::string& path);

    bool Empty() const { return m_lines.empty(); }
    std::size_t Count() const { return m_lines.size(); }
    // The line at index (0 is the first in the file); index below Count().
    const std::string& Line(std::size_t index) const { return m_lines[index].text; }
    // The last line not yet dealt with; only while not Empty.
    const std::string& Last() const { return m_lines.back().text; }
    // Removes the line at index (below Count()) from the file; the lines after it move up by one.
    // Removing the only line left removes the file. False when the file could not be changed: the
    // line is gone from this list but stays in the file, for the next restore to deal with again.
    bool Drop(std::size_t index);
    // Drop(Count() - 1).
    bool DropLast() { return Drop(m_lines.size() - 1); }
    // Adds text as a new last line, on disk before it returns; false when it could not be written
    // (the line is then not added). For a line dropped before an act that then could not be done.
    bool Append(std::string_view text);
    // Every line not yet dealt with, in file order, for a phase that works the file as a whole.
    std::vector<std::string> All() const;
    // Removes the file with every line left in it.
    void DropAll();
    // Removes the file as it is, without emptying it and flushing that first: for lines that may
    // be dealt with twice without harm, where a removal lost to a crash costs only a repeat.
    void DropAllRepeatable();

private:
    PendingStateLines(std::string path, unique_hfile file, LONGLONG length, std::vector<LinePiece> lines);
    bool CutAfterLast(std::size_t index);
    bool RewriteWithout(std::size_t index);
    void RemoveEmptiedFile();

    std::string m_path;
    unique_hfile m_file;
    LONGLONG m_length = 0;  // bytes in the file
    std::vector<LinePiece> m_lines;
};

// The lines of the state file at path, as PendingStateLines reads them, changing nothing: empty
// when there is no file, nullopt when something is there that cannot be read (a file held open
// without sharing, one without access, a folder of that name), which may hold records.
std::optional<std::vector<std::string>> ReadStateRecords(const std::string& path);
// How many records ReadStateRecords finds; one for what cannot be read, so it is never taken for
// an empty file.
std::size_t CountStateFileRecords(const std::string& path);

struct PriorityRecord {
    std::string path;
    long priorityClass = 0;
};
// Reads a priority line back. False unless it splits at the separator, empty pieces dropped,
// into exactly two pieces; a class that is no number reads as 0.
bool ParsePriorityStateLine(std::string_view line, PriorityRecord& record);

struct PowerPlanRecord {
    std::string original;    // the plan to go back to
    std::string switchedTo;  // the plan the boost made active
};
// original + "|*|*|*|" + switchedTo.
std::string PowerPlanStateLine(const PowerPlanRecord& record);
// False unless the line splits at the separator into exactly two non-empty pieces.
bool ParsePowerPlanStateLine(std::string_view line, PowerPlanRecord& record);
