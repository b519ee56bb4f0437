#include "engine/restore_run.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "app/file_services.h"
#include "app/language_table.h"
#include "app/settings.h"
#include "engine/log_texts.h"
#include "engine/restore_text.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

// One read takes at most 2,499 characters: a longer line arrives in pieces, each an entry.
constexpr int kLineBufferSize = 2500;
constexpr std::string_view kTrimmedCharacters = " \r\n";
constexpr int kDecimal = 10;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileClose>;

// The file's lines in file order, trimmed of spaces, CR and LF at both ends, blank ones dropped.
// A file that cannot be opened has none.
std::vector<std::string> ReadStateEntries(const std::string& path) {
    std::vector<std::string> entries;
    const UniqueFile file(std::fopen(path.c_str(), "r"));
    if (!file) return entries;
    char line[kLineBufferSize];
    while (std::fgets(line, kLineBufferSize, file.get())) {
        std::string_view entry(line);
        const std::size_t first = entry.find_first_not_of(kTrimmedCharacters);
        if (first == std::string_view::npos) continue;
        entry = entry.substr(first, entry.find_last_not_of(kTrimmedCharacters) - first + 1);
        entries.emplace_back(entry);
    }
    return entries;
}

// One phase over one state file: nothing at all when the file does not exist; otherwise a gap and
// the header, the entries acted on, the file removed (whatever became of its entries) and the
// closing line.
template <typename ActOnEntries>
void RunRestorePhase(ILogSink& log, const std::string& folder, const char* fileName, const char* headerKey,
                     const char* closingKey, ActOnEntries actOnEntries) {
    const std::string path = JoinPath(folder, fileName);
    if (!IsExistingFile(path)) return;
    LogGap(log);
    LogText(log, headerKey);
    actOnEntries(ReadStateEntries(path));
    RemoveFile(path);  // a file that stays is worked through again by the next restore
    LogText(log, closingKey);
}

void StartServices(ISystemControl& system, ILogSink& log, const std::vector<std::string>& names) {
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (system.StartStoppedService(*name)) {
            LogText(log, log_key::kServiceStarted, {*name, g_languageTable.Lookup(log_key::kServiceWord)});
        }
    }
}

void LaunchPrograms(ISystemControl& system, ILogSink& log, const std::vector<std::string>& paths) {
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        system.LaunchProgram(*path);
        LogText(log, log_key::kProgramLaunched, {FileNameFromPath(*path)});  // logged whether or not it started
    }
}

// Executable path -> former class. Read from the last line up, so of two lines for one path the
// upper one wins. A line that does not split into exactly path and class is ignored.
std::map<std::string, long> FormerClasses(const std::vector<std::string>& lines) {
    std::map<std::string, long> classes;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::vector<std::string> pieces = SplitText(*line, {kPrioritySeparator}, true);
        if (pieces.size() != 2) continue;
        classes[pieces[0]] = std::strtol(pieces[1].c_str(), nullptr, kDecimal);  // no number reads as 0
    }
    return classes;
}

// Every running instance of a recorded program gets its former class back; paths compare in any case.
void RestorePriorities(ISystemControl& system, ILogSink& log, const std::vector<std::string>& lines) {
    const std::map<std::string, long> classes = FormerClasses(lines);
    for (const ProcessInfo& process : system.EnumerateProcesses()) {
        const std::string path = LowerCase(process.path);
        for (const auto& [recordedPath, formerClass] : classes) {
            if (LowerCase(recordedPath) != path) continue;
            // A class that is no valid class (0 from a line without a number) is refused here.
            if (system.SetPriorityClass(process.id, static_cast<DWORD>(formerClass))) {
                LogText(log, log_key::kPriorityRestored, {FileNameFromPath(process.path)});
            }
            break;
        }
    }
}

}  // namespace

void RunRestorePhases(ISystemControl& system, ILogSink& log, const std::string& folder) {
    RunRestorePhase(log, folder, kServicesStoppedFile, log_key::kServicesHeader, log_key::kServicesStarted,
                    [&](const std::vector<std::string>& names) { StartServices(system, log, names); });
    RunRestorePhase(log, folder, kProcessStoppedFile, log_key::kProgramsHeader, log_key::kProgramsLaunched,
                    [&](const std::vector<std::string>& paths) { LaunchPrograms(system, log, paths); });
    RunRestorePhase(log, folder, kRaisedPriorityFile, log_key::kProgramsHeader, log_key::kPrioritiesRestored,
                    [&](const std::vector<std::string>& lines) { RestorePriorities(system, log, lines); });
}
