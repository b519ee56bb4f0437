/*
 * Chooses, per program window, which outside message numbers to admit through User Interface
 * Privilege Isolation, and asks the system to admit each one for that window.
 */
#include "app/lower_integrity_messages.h"

std::vector<UINT> MessagesLetIn(ProgramWindow window, const OutsideMessageIds& ids) {
    switch (window) {
    case ProgramWindow::Main: return {ids.taskbarCreated, ids.trayCallback};
    case ProgramWindow::RunningCopy: return {ids.showRequest};
    }
    return {};
}

bool LetInFromLowerIntegrity(HWND window, const std::vector<UINT>& messages) {
    bool all = true;
    for (const UINT message : messages) {
        if (message == 0) {  // a registration that failed: nothing to let in
            all = false;
            continue;
        }
        CHANGEFILTERSTRUCT result = {sizeof(result), 0};
        // The call comes before "&& all", so after one failure every later message is still tried.
        all = ::ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, &result) && all;
    }
    return all;
}
