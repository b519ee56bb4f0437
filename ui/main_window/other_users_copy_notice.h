#pragma once
// The message a user gets at sign-in when the program already runs for another user of the PC: a
// message box on a thread of its own, so that the waiting copy keeps watching for the other copy's
// end while the box is open, and can take the box away when it takes over.
#include <windows.h>

#include <string>

#include "app/handles.h"

class OtherUsersCopyNotice {
public:
    OtherUsersCopyNotice(std::string caption, std::string text);
    ~OtherUsersCopyNotice();
    OtherUsersCopyNotice(const OtherUsersCopyNotice&) = delete;
    OtherUsersCopyNotice& operator=(const OtherUsersCopyNotice&) = delete;

    // Shows the box, or brings the open one to the front.
    void Show();
    // Takes the box away, if it is open, and waits for its thread.
    void Close();

private:
    static DWORD WINAPI ThreadProc(LPVOID notice);
    bool IsOpen() const;

    std::string m_caption;
    std::string m_text;
    unique_handle m_thread;
    DWORD m_threadId = 0;
};
