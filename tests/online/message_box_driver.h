#pragma once
// Answers the message boxes this process shows the way a person does: a pointer click on a button,
// sent through the X server with xdotool, so the box is the real one on the test session's display.
#include <windows.h>

#include <string>

struct SeenMessageBox {
    bool shown = false;
    std::string caption;
    std::string text;
};

// Waits up to timeoutMs for a message box of this process, reads it and clicks the button with the
// given id (IDOK, IDCANCEL) until the box is gone.
SeenMessageBox AnswerMessageBox(int buttonId, DWORD timeoutMs);
