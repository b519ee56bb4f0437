#pragma once
// Base of a subclassed control: takes over an existing window's procedure, hands every message to
// the derived class's message map, and passes what the map leaves unhandled to the procedure the
// window had before. The subclass is removed when the window receives its last message.
#include <windows.h>

class CWindowImpl {
public:
    CWindowImpl() = default;
    CWindowImpl(const CWindowImpl&) = delete;
    CWindowImpl& operator=(const CWindowImpl&) = delete;
    virtual ~CWindowImpl();

    // FALSE when the window does not exist or this object is already attached.
    BOOL SubclassWindow(HWND window);
    // Gives the window its former procedure back; returns the window, or null when not attached.
    HWND UnsubclassWindow();

    HWND m_hWnd = nullptr;

protected:
    // The message map: true when handled, with the result in `result`. A handler that also wants
    // the former procedure to see the message does its work and returns false.
    virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    virtual void OnFinalMessage(HWND) {}
    // The former window procedure, for handlers that need its result first.
    LRESULT CallPreviousProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_previousProc = nullptr;
};
