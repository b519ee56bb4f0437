// The memory phase against the real heap under Wine, on a small machine's share: the pages are
// really committed while it runs, and the program holds no more memory afterwards than before.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <string>

#include "app/handles.h"
#include "engine/memory_phase.h"
#include "engine/win32_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kSmallMachine = 256 * kMiB;  // half of it: 128 blocks
constexpr double kHalf = 0.5;
// Less than one block: a block kept after the phase would show.
constexpr std::uint64_t kNoise = kMiB / 2;

PROCESS_MEMORY_COUNTERS Counters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

DWORD WINAPI FreeHeapBlock(void*) {
    ::HeapFree(::GetProcessHeap(), 0, ::HeapAlloc(::GetProcessHeap(), 0, kMiB));
    return 0;
}

TEST(ReleaseMemoryUnderWine, CommitsTheWholeShareAndLeavesTheProgramHoldingWhatItHeldBefore) {
    SmallMachine system{kSmallMachine};
    // The program runs several threads long before a boost (the window's, the boost's own, the
    // command pipe's), and Wine keeps some memory for good once a process has run a second
    // thread, so one has run here as well before anything is measured.
    const unique_handle other(::CreateThread(nullptr, 0, FreeHeapBlock, nullptr, 0, nullptr));
    ASSERT_TRUE(other);
    ::WaitForSingleObject(other.get(), INFINITE);
    for (int run = 1; run <= 2; ++run) {  // the second shows that nothing piles up from run to run
        const PROCESS_MEMORY_COUNTERS before = Counters();
        ASSERT_NE(0u, before.WorkingSetSize);
        RecordingLogSink log;
        ReleaseMemory(system, log, kHalf);
        const PROCESS_MEMORY_COUNTERS after = Counters();

        ASSERT_EQ(3u, log.lines.size()) << "run " << run;
        EXPECT_EQ(Stamped("LNG27 128.00MB 256.00MB"), log.lines[0]) << "no line says the share was cut short";
        EXPECT_EQ(Stamped("LNG26 100%"), log.lines[1]);
        if (run == 1) {
            EXPECT_GE(after.PeakWorkingSetSize, before.WorkingSetSize + kSmallMachine / 2 * 9 / 10)
                << "every block was written, so its pages were really there at once";
        }
        EXPECT_LT(after.WorkingSetSize, before.WorkingSetSize + kNoise) << "run " << run;
    }
}

// What the end-to-end scripts set so that the real program boosts on a small machine.
TEST(TotalPhysicalMemoryUnderWine, ATestMachineSizeCanOnlyMakeTheMachineLookSmaller) {
    constexpr const char* kVariable = "TARVELO_E2E_MACHINE_MIB";
    Win32SystemControl system;
    ASSERT_TRUE(::SetEnvironmentVariableA(kVariable, nullptr));
    const std::uint64_t real = system.TotalPhysicalMemory();
    ASSERT_GT(real, 2 * kSmallMachine);
    const std::string larger = std::to_string(real / kMiB * 2);
    const struct {
        const char* value;
        std::uint64_t total;
    } cases[] = {{"256", kSmallMachine}, {larger.c_str(), real}, {"0", real}, {"", real}, {"many", real}};
    for (const auto& c : cases) {
        ASSERT_TRUE(::SetEnvironmentVariableA(kVariable, c.value));
        EXPECT_EQ(c.total, system.TotalPhysicalMemory()) << "\"" << c.value << "\"";
    }
    ::SetEnvironmentVariableA(kVariable, nullptr);
}

}  // namespace
