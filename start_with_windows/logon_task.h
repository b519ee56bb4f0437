#pragma once
// Starting the program at logon: a task of the Windows Task Scheduler (2.0 interfaces), found and
// removed by its name. A task registered through these interfaces may run with the highest
// privileges, which the program's administrator manifest needs. Each operation initialises COM
// for itself on the calling thread; failures are silent.
#include <string>

inline constexpr const char* kLogonTaskName = "TarveloTrayIcon";

// True when the scheduler's root folder holds a task of that name.
bool IsLogonTaskRegistered(const std::string& name);
// Registers (or replaces) the task: started at the current user's logon from today on, in that
// user's session, with the highest privileges available. Nothing happens when the user's name
// cannot be read.
void RegisterLogonTask(const std::string& name, const std::string& applicationPath, const std::string& workingDirectory,
                       const std::string& parameters);
// True when a task of that name was deleted.
bool RemoveLogonTask(const std::string& name);
