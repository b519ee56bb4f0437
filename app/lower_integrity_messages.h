#pragma once
// The program runs elevated, at high integrity; Explorer and a start of the program without the
// rights run at medium. User Interface Privilege Isolation drops what a lower integrity level sends
// or posts to a higher one, registered messages and messages from WM_USER up included, unless the
// receiving window lets the message in with ChangeWindowMessageFilterEx (learn.microsoft.com:
// "ChangeWindowMessageFilterEx function"). Explorer broadcasts "TaskbarCreated" when it has made the
// taskbar anew and sends each tray icon's callback message ("Shell_NotifyIconA function"; "The
// Taskbar", its part "Taskbar Creation Notification"): without them an elevated program loses its
// icon for good when Explorer restarts, and its clicks before that. Only what a lower level must be
// able to send is let in: the program's other messages carry pointers into its own memory, and a
// message from another process must never reach them.
#include <windows.h>

#include <vector>

// The program's windows that take messages from other processes.
enum class ProgramWindow {
    Main,         // the dialog, owner of the tray icon
    RunningCopy,  // the message-only window a later start finds
};

// The message numbers of this run (registered ones differ from run to run).
struct OutsideMessageIds {
    UINT taskbarCreated = 0;
    UINT trayCallback = 0;
    UINT showRequest = 0;
};

// The messages a window lets in from a lower integrity level.
std::vector<UINT> MessagesLetIn(ProgramWindow window, const OutsideMessageIds& ids);

// Lets each message in for this window alone; false when the system refused one.
bool LetInFromLowerIntegrity(HWND window, const std::vector<UINT>& messages);
