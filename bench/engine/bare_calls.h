#pragma once
// The benchmark's boost and restore as bare system calls from this one process: the least that the
// same changes cost, to set beside the program making them. Each step finds its targets the
// cheapest way (one listing of the services, one process snapshot without module lists, matching
// by name), keeps in memory only what its undoing needs, and returns its wall time in seconds.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A raised process as the restore needs it: which process it is, and the class it had.
struct BareRaise {
    DWORD id = 0;
    DWORD former = 0;
    std::uint64_t startTime = 0;  // its creation time, which tells it from a later holder of its id
    std::string path;
};

struct BareRecord {
    std::vector<std::string> stoppedServices;
    std::vector<std::string> endedPaths;
    std::vector<BareRaise> raised;
};

// Stops every running service whose name begins with prefix.
double BareStopServices(const std::string& prefix, BareRecord& record);
// Ends every process of that executable file name, keeping its path for the relaunch.
double BareEndPrograms(const std::string& fileName, BareRecord& record);
// Raises every process of that executable file name to the high class, keeping its start time and
// path as the program's boost does.
double BareRaisePrograms(const std::string& fileName, BareRecord& record);

double BareStartServices(const BareRecord& record);

// What a priority's undoing makes sure of before it sets the class back.
enum class BareCheck {
    StartTime,         // the process with the recorded id is the one raised: the same creation time
    StartTimeAndPath,  // that, and its executable is still the recorded one
};
// Opens each raised process by its id, checks it, and gives it its former class.
double BareRestorePriorities(const BareRecord& record, BareCheck check);
// Reads each file whole and deletes it: what a restore working from files adds to its calls.
double BareReadAndDelete(const std::vector<std::string>& paths);

// Ways to start a program unelevated from an elevated process.
enum class UnelevatedLaunch {
    // The desktop shell's own ShellExecute, its dispatch object found once for every launch.
    DesktopShellOnce,
    // The same, the dispatch object found again for each launch.
    DesktopShellPerLaunch,
    // CreateProcess with the desktop shell's process as the parent, whose token the child takes.
    UnderShellProcess,
};
inline constexpr UnelevatedLaunch kUnelevatedLaunches[] = {
    UnelevatedLaunch::DesktopShellOnce, UnelevatedLaunch::DesktopShellPerLaunch, UnelevatedLaunch::UnderShellProcess};
const char* NameOf(UnelevatedLaunch way);

// Launches every path that way; seconds, or a negative figure when the way is not available.
double BareLaunch(UnelevatedLaunch way, const std::vector<std::string>& paths);
