// The memory half of Win32SystemControl: the machine's total and 1 MiB blocks of the process heap.
#include <windows.h>

#include "engine/win32_system_control.h"

std::uint64_t Win32SystemControl::TotalPhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);  // on failure ullTotalPhys stays 0, which means nothing is taken
    return status.ullTotalPhys;
}

std::byte* Win32SystemControl::AllocateMemoryBlock() {
    return static_cast<std::byte*>(::HeapAlloc(::GetProcessHeap(), 0, kMemoryBlockSize));
}

void Win32SystemControl::FreeMemoryBlock(std::byte* block) {
    ::HeapFree(::GetProcessHeap(), 0, block);  // a block from AllocateMemoryBlock; nothing to do on failure
}
