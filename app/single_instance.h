#pragma once
// The named mutex that marks a running copy of the program. Its name lives in the global
// namespace, so one copy runs per machine whoever is signed in: two users of one PC (fast user
// switching) must never work on one set of state files at once.
#include <string>

#include "app/handles.h"

class SingleInstanceMutex {
public:
    // name: without namespace prefix; the mutex is made (or found) as "Global\" + name.
    explicit SingleInstanceMutex(const std::string& name);

    // True when another copy holds the mutex, in this session or another user's. A mutex that
    // exists but may not be opened (another user's, with that user's default security) counts.
    bool AnotherCopyRuns() const { return m_anotherCopyRuns; }

private:
    unique_handle m_mutex;  // held for the whole run; null when another copy runs or none could be made
    bool m_anotherCopyRuns = false;
};
