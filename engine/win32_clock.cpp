// The clock half of Win32SystemControl: what waiting for a service is measured and done with.
#include <windows.h>

#include "engine/win32_system_control.h"

std::uint64_t Win32SystemControl::TickCount() {
    return ::GetTickCount64();
}

void Win32SystemControl::Pause(DWORD milliseconds) {
    ::Sleep(milliseconds);
}
