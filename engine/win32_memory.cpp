// The memory half of Win32SystemControl: the machine's total and available memory, and 1 MiB blocks
// of the process heap, and the processors that write them.
#include <windows.h>

#include <cstdlib>

#include "engine/win32_system_control.h"

namespace {
// On failure every figure stays 0: nothing is taken, and no before-and-after line is logged.
MEMORYSTATUSEX MemoryStatus() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatusEx(&status);
    return status;
}

// The end-to-end test scripts boost the real program dozens of times on a build machine shared
// with other runs; they name a small machine here, in MiB, so that a boost there does not take a
// tenth of the build machine's memory each time. It can only make the machine look smaller: the
// share and its bounds apply as always. It is no setting, and nothing but those scripts sets it.
constexpr const char* kTestMachineVariable = "TARVELO_E2E_MACHINE_MIB";
constexpr std::uint64_t kMebibyte = 1024 * 1024;

std::uint64_t TestMachineCeiling() {
    char text[32] = {};
    const DWORD length = ::GetEnvironmentVariableA(kTestMachineVariable, text, sizeof(text));
    if (length == 0 || length >= sizeof(text)) return 0;
    return std::strtoull(text, nullptr, 10) * kMebibyte;
}
}  // namespace

std::uint64_t Win32SystemControl::TotalPhysicalMemory() {
    const std::uint64_t total = MemoryStatus().ullTotalPhys;
    const std::uint64_t ceiling = TestMachineCeiling();
    return ceiling != 0 && ceiling < total ? ceiling : total;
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

unsigned Win32SystemControl::ProcessorCount() {
    // Across every processor group: a machine of more than 64 has several.
    const DWORD count = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? count : 1;
}
