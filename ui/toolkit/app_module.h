#pragma once
// The application module: the instance handle and the message loop of each thread that runs one,
// so that a window can find its thread's loop to register its hooks.
#include <windows.h>

#include <utility>
#include <vector>

class CMessageLoop;

class CAppModule {
public:
    void Init(HINSTANCE instance);
    void Term();
    // The instance given to Init, or the executable's own when Init has not run (tests).
    HINSTANCE GetModuleInstance() const;

    // Registers the loop for the calling thread; false when that thread already has one.
    bool AddMessageLoop(CMessageLoop* loop);
    void RemoveMessageLoop();
    // The calling thread's loop, or null.
    CMessageLoop* GetMessageLoop() const;

private:
    HINSTANCE m_instance = nullptr;
    // Only the main thread runs a loop; registrations come from it alone, so no lock is needed.
    std::vector<std::pair<DWORD, CMessageLoop*>> m_loops;
};

extern CAppModule g_appModule;
