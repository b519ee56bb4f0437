#pragma once
// Base of a modeless dialog made from a template: binds the object to its window from the very first
// message (list views send WM_MEASUREITEM before WM_INITDIALOG) and hands every message to the
// derived class's message map, ProcessWindowMessage.
#include <windows.h>

class CDialogImpl {
public:
    explicit CDialogImpl(UINT templateId) : m_templateId(templateId) {}
    CDialogImpl(const CDialogImpl&) = delete;
    CDialogImpl& operator=(const CDialogImpl&) = delete;
    virtual ~CDialogImpl();

    // Creates the dialog; its WM_INITDIALOG runs inside this call. Null on failure.
    HWND Create(HWND parent, LPARAM initParam = 0);
    BOOL DestroyWindow();

    HWND m_hWnd = nullptr;

protected:
    // The message map: true when the message was handled, with its result in `result`. Unhandled
    // messages go to the system's default dialog procedure.
    virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // Called after WM_NCDESTROY, when the object is no longer bound to a window.
    virtual void OnFinalMessage(HWND) {}

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
};
