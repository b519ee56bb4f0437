#pragma once
// Who may talk to the tray program over the command pipe: the same people who may click its tray
// icon. The pipe's security descriptor grants reading and writing to the desktop user of the
// session the tray program runs in, and everything to administrators and SYSTEM; nobody else gets
// an entry, and no client may create an instance of its own. Its mandatory label is medium with no
// write-up and no read-up, which keeps low-integrity processes (sandboxed browsers and their
// plug-ins) out even when they run as that user. Remote clients are refused by the pipe itself.
// Its owner is the Administrators group, which the client checks: a process without administrator
// rights cannot name that owner (app/object_owner.h), so a pipe such a process serves is told apart.
#include <windows.h>

#include <string>

#include "app/handles.h"

// The string form (S-1-5-...) of the user who owns the session's desktop: the user of the shell
// process that owns the desktop's shell window. When no shell runs yet, the calling process's own
// user. "" when neither can be read.
std::string DesktopUserSid();

// The pipe's security descriptor in SDDL for the desktop user's SID, owned by the Administrators group.
std::string CommandPipeSddl(const std::string& userSid);

// A security descriptor made from SDDL, with the SECURITY_ATTRIBUTES that carry it.
class PipeSecurity {
public:
    explicit PipeSecurity(const std::string& sddl);
    bool Valid() const { return static_cast<bool>(m_descriptor); }
    SECURITY_ATTRIBUTES* Attributes() { return Valid() ? &m_attributes : nullptr; }

private:
    unique_hlocal m_descriptor;
    SECURITY_ATTRIBUTES m_attributes = {};
};
