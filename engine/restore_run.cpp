#include "engine/restore_run.h"

#include <map>
#include <vector>

#include "app/file_services.h"
#include "app/paths.h"
#include "engine/log_texts.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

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
    actOnEntries(ReadStateLines(path));
    RemoveFile(path);  // should removal fail, the next restore reads the file once more
    LogText(log, closingKey);
}

void StartServices(ISystemControl& system, ILogSink& log, const std::vector<std::string>& names) {
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (system.StartStoppedService(*name)) {
            LogText(log, log_key::kServiceStarted, {*name, log.LookupText(log_key::kServiceWord)});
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
// upper one wins. A line that is no priority line is ignored.
std::map<std::string, long> FormerClasses(const std::vector<std::string>& lines) {
    std::map<std::string, long> classes;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        PriorityRecord record;
        if (ParsePriorityStateLine(*line, record)) classes[record.path] = record.priorityClass;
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
