#pragma once
// The Task Scheduler's root folder as the logon task needs it: tasks found, registered from XML and
// removed by name, and the account a task runs as. OpenSchedulerRootFolder gives the scheduler
// itself (its 2.0 interfaces); tests put a fake in its place.
#include <memory>
#include <string>

class TaskFolder {
public:
    virtual ~TaskFolder() = default;
    virtual bool Contains(const std::string& name) = 0;
    // Registers the task, or replaces one of that name; false when the scheduler refused it.
    virtual bool Register(const std::string& name, const std::string& xml) = 0;
    // False when there was no such task or it could not be removed.
    virtual bool Remove(const std::string& name) = 0;
    // The task's definition as the scheduler gives it back (IRegisteredTask::get_Xml); "" when there
    // is no such task.
    virtual std::string Xml(const std::string& name) = 0;
};

// The local scheduler's root folder, for the current user. COM is initialised on the calling thread
// while the object lives, so it is used and destroyed on that thread. Every operation fails when the
// scheduler cannot be reached.
std::unique_ptr<TaskFolder> OpenSchedulerRootFolder();
