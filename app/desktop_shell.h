#pragma once
// The desktop user's own shell (Explorer), reached from this elevated program. What it opens starts
// with the user's own, unelevated rights, as if the user had opened it: a program the user ran
// normally must not come back as administrator, a web page must not open in a browser with
// administrator rights, and a path someone else wrote into a state file must gain no rights. The
// program therefore starts programs and pages only through this shell, never as its own.
#include <windows.h>
#include <shldisp.h>

#include <string>

#include "app/com_support.h"

class DesktopShell {
public:
    // Reaches the shell through the desktop's shell view. When it is not there yet (the logon task
    // can start the program before Explorer has made the desktop), tries again until waitMs have
    // passed. Holds a COM apartment on the calling thread for its lifetime.
    explicit DesktopShell(DWORD waitMs = 0);
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    bool Reached() const { return static_cast<bool>(m_dispatch); }
    // Opens a program, document or web address with its default action, in folder ("" for the
    // shell's own choice). True when the shell took the request; false also when it was not reached.
    bool Open(const std::string& target, const std::string& folder = {}) const;

    enum class Answer {
        Opened,
        Refused,  // the shell answered: it did not open the target
        Gone,     // the shell reached is there no more (Explorer restarted), or was never reached;
                  // the request never got to it
    };
    // Open, telling a refusal from a shell that has gone away.
    Answer OpenTelling(const std::string& target, const std::string& folder = {}) const;

private:
    ComApartmentGuard m_apartment;  // before the dispatch object, so it outlives it
    com_ptr<IShellDispatch2> m_dispatch;
};
