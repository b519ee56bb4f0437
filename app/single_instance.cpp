#include "app/single_instance.h"

#include <windows.h>

SingleInstanceMutex::SingleInstanceMutex(const std::string& name) {
    m_mutex.reset(::CreateMutexA(nullptr, FALSE, ("Global\\" + name).c_str()));
    const DWORD error = ::GetLastError();
    // Without any handle for another reason the program runs unprotected, as if it were alone.
    m_anotherCopyRuns = (m_mutex && error == ERROR_ALREADY_EXISTS) || (!m_mutex && error == ERROR_ACCESS_DENIED);
    if (m_anotherCopyRuns) m_mutex.reset();
}
