#pragma once
// The main thread's message loop with its two hooks: message filters see every message before it
// is translated and dispatched (a dialog uses one for keyboard navigation), idle handlers run when
// the queue has run empty.
#include <windows.h>

#include <vector>

class CMessageFilter {
public:
    // TRUE when the message has been consumed and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* message) = 0;

protected:
    ~CMessageFilter() = default;
};

class CIdleHandler {
public:
    // TRUE asks for another idle call before the loop waits for the next message.
    virtual BOOL OnIdle() = 0;

protected:
    ~CIdleHandler() = default;
};

class CMessageLoop {
public:
    void AddMessageFilter(CMessageFilter* filter);
    void RemoveMessageFilter(CMessageFilter* filter);
    void AddIdleHandler(CIdleHandler* handler);
    void RemoveIdleHandler(CIdleHandler* handler);

    // Runs until WM_QUIT and returns its wParam. Between idle phases it blocks in GetMessage, so an
    // idle program uses no processor time.
    int Run();

private:
    BOOL PreTranslate(MSG* message);
    BOOL RunIdleHandlers();

    std::vector<CMessageFilter*> m_filters;
    std::vector<CIdleHandler*> m_idleHandlers;
};
