#pragma once
// The benchmark's boost and restore as bare system calls from this one process: the least that the
// same changes cost, to set beside the program making them. Each step finds its targets the
// cheapest way (one listing of the services, one process snapshot without module lists, matching
// by name), keeps in memory only what its undoing needs, and returns its wall time in seconds.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct BareRecord {
    std::vector<std::string> stoppedServices;
    std::vector<std::string> endedPaths;
    std::vector<std::pair<DWORD, DWORD>> raised;  // process id, former priority class
};

// Stops every running service whose name begins with prefix.
double BareStopServices(const std::string& prefix, BareRecord& record);
// Ends every process of that executable file name, keeping its path for the relaunch.
double BareEndPrograms(const std::string& fileName, BareRecord& record);
// Raises every process of that executable file name to the high class.
double BareRaisePrograms(const std::string& fileName, BareRecord& record);

double BareStartServices(const BareRecord& record);
double BareRestorePriorities(const BareRecord& record);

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
