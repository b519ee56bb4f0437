// The memory half of Win32SystemControl: the machine's total and available memory, and 1 MiB blocks
// of the process heap.
#include <windows.h>

#include "engine/win32_system_control.h"

namespace {
// On failure every figure stays 0: nothing is taken, and no before-and-after line is logged.
MEMORYSTATUSEX MemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);
    return status;
}
}  // namespace

std::uint64_t Win32SystemControl::TotalPhysicalMemory() {
    return MemoryStatus().ullTotalPhys;
}

std::uint64_t Win32SystemControl::AvailablePhysicalMemory() {
    return MemoryStatus().ullAvailPhys;
}

std::byte* Win32SystemControl::AllocateMemoryBlock() {
    return static_cast<std::byte*>(::HeapAlloc(::GetProcessHeap(), 0, kMemoryBlockSize));
}

void Win32SystemControl::FreeMemoryBlock(std::byte* block) {
    ::HeapFree(::GetProcessHeap(), 0, block);  // a block from AllocateMemoryBlock; nothing to do on failure
}
