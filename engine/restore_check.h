#pragma once
// The check a few seconds after a restore: is each change it undid still undone? A service it
// started should be running, a program it started again should run, a class or power plan it gave
// back should still be set. Then one line says all is back, or one line per change that differs says why.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log_sink.h"
#include "engine/system_control.h"

enum class UndoneKind { Service, Program, Priority, PowerPlan };

// One change a restore dealt with.
struct UndoneChange {
    UndoneKind kind = UndoneKind::Service;
    std::string name;     // the service's name, the program's executable path, or the plan's GUID
    bool undone = false;  // the restore reports it undone (a service running already counts)
    // Priority: the process given its class back, and that class.
    DWORD processId = 0;
    std::uint64_t startTime = 0;
    long priorityClass = 0;
    bool operator==(const UndoneChange&) const = default;
};

// What the check sees of a change now.
struct CheckObservation {
    ServiceCondition service = ServiceCondition::Missing;  // Service
    bool programRunning = false;                           // Program
    bool processGone = false;                              // Priority: the process has ended since
    long priorityClass = 0;                                // Priority: its class now; 0 unread
    std::string activePlan = {};                           // PowerPlan: the active plan; "" unread
};

enum class CheckFinding {
    Back,                // as it was before the boost
    NotUndone,           // the restore itself could not undo it (its line said so)
    StoppedItselfAgain,  // a service the restore started has stopped again
    ServiceNotRunning,   // a service the restore found running is not any more, or is gone
    ProgramNotRunning,   // a program started again does not run now
    ClassDiffers,        // the process runs at another class than the one given back
    PlanDiffers,         // another power plan than the one set back is active, or none can be read
};

CheckFinding JudgeUndoneChange(const UndoneChange& change, const CheckObservation& seen);

// Looks at the system for each change and judges it.
std::vector<CheckFinding> CheckUndoneChanges(ISystemControl& system, const std::vector<UndoneChange>& changes);

// "All N changes undone and checked", or one line for each change that differs. Nothing for a
// restore that undid nothing.
void LogRestoreCheck(ILogSink& log, const std::vector<UndoneChange>& changes,
                     const std::vector<CheckFinding>& findings);
