// The memory phase against the fake system's memory: sizes, the setting, and a heap that gives out.
#include <gtest/gtest.h>

#include "engine/memory_phase.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kEightGiB = 8 * 1024 * kMiB;

// FormatByteSize picks the unit from the raw byte count and gives two decimals from KB upward. So
// 1048575 bytes, which is 1023.999 KB, rounds to "1024.00KB" rather than moving to MB. Below 1024,
// negative sizes included, it shows whole bytes. GB is the largest unit: 5 << 40 bytes shows as
// "5120.00GB".
TEST(FormatByteSize, GivesTheNumberAndItsUnitWithoutASpace) {
    const struct {
        std::int64_t size;
        const char* text;
    } cases[] = {{-5, "-5B"},
                 {0, "0B"},
                 {512, "512B"},
                 {1023, "1023B"},
                 {1024, "1.00KB"},
                 {1536, "1.50KB"},
                 {1048575, "1024.00KB"},
                 {1048576, "1.00MB"},
                 {858993459, "819.20MB"},
                 {1073741823, "1024.00MB"},
                 {1073741824, "1.00GB"},
                 {8589934592, "8.00GB"},
                 {5LL << 40, "5120.00GB"}};
    // The size is streamed on failure so the failing row can be named.
    for (const auto& c : cases) EXPECT_EQ(c.text, FormatByteSize(c.size)) << c.size;
}

// One parameter row: the FreeMemoryPercent text, the fake's total memory, the expected LNG27 line
// (share, then total) and the number of blocks the share should be taken in.
struct MemoryCase {
    const char* setting;  // nullptr: no Settings.ini at all
    std::uint64_t total;
    const char* takingLine;
    std::uint32_t blocks;
};

// GoogleTest uses this overload to name the parameter in failure messages.
void PrintTo(const MemoryCase& c, std::ostream* out) {
    *out << "FreeMemoryPercent " << (c.setting ? c.setting : "(absent)") << ", " << c.total << " bytes";
}

class ReleaseMemoryWithFake : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(ReleaseMemoryWithFake, TakesTheShareInBlocksWritesEachAndGivesAllBack) {
    const MemoryCase& c = GetParam();
    TestFolder folder;
    FakeSystemControl system;
    system.totalMemory = c.total;
    // Two readings of available memory, one taken before the first block and one after the last is
    // given back. Together they give the final "LNG53 3.00GB 3.50GB" line.
    system.availableMemoryReadings = {3 * 1024 * kMiB, 3 * 1024 * kMiB + 512 * kMiB};
    RecordingLogSink log;
    // The setting text is turned into a fraction first, and ReleaseMemory works only from that
    // fraction.
    ReleaseMemory(system, log, ReadFreeMemoryFraction(TestSettings(folder, c.setting)));

    // The lines come in order: the share being taken, completion at 100%, then the
    // available-memory line last.
    EXPECT_EQ((std::vector<LogLine>{Stamped(c.takingLine), Stamped("LNG26 100%"), Stamped("LNG53 3.00GB 3.50GB")}),
              log.lines);
    EXPECT_EQ(c.blocks, system.blocksTaken);
    // The peak held count equals the count taken, so no block is freed before the last one is
    // taken.
    EXPECT_EQ(c.blocks, system.mostBlocksHeld) << "all blocks are held at once";
    EXPECT_EQ(0u, system.blocksHeld) << "every block is given back";
    EXPECT_EQ(0u, system.unwrittenBlocksFreed) << "every byte of every block is written";
}

// Values above 1 are read as percents, and 1 itself means all. Fractions are held within 0.1 to
// 0.9, and text with no number gives 0.1. Parsing skips leading blanks and trailing text, so "
// 0.25xyz" reads as 0.25. Blocks are whole MiB of the share, rounded down. For example, 25.5 % of
// 200 MiB is 51 MiB, so 51 blocks. A share of 10 MiB - 1 bytes at 0.1 is 1048575.9 bytes, shown as
// "1024.00KB" but too small for any block.
INSTANTIATE_TEST_SUITE_P(
    Settings, ReleaseMemoryWithFake,
    ::testing::Values(MemoryCase{nullptr, kEightGiB, "LNG27 819.20MB 8.00GB", 819},  // the default 0.1
                      MemoryCase{"0.5", 64 * kMiB, "LNG27 32.00MB 64.00MB", 32},
                      MemoryCase{"0.05", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},  // raised to 0.1
                      MemoryCase{"0.95", 100 * kMiB, "LNG27 90.00MB 100.00MB", 90},  // lowered to 0.9
                      MemoryCase{"50", 100 * kMiB, "LNG27 50.00MB 100.00MB", 50},    // a percent: half
                      MemoryCase{"25.5", 200 * kMiB, "LNG27 51.00MB 200.00MB", 51},  // a percent with decimals
                      MemoryCase{"5", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},     // 5 %: raised to 0.1
                      MemoryCase{"95", 100 * kMiB, "LNG27 90.00MB 100.00MB", 90},    // 95 %: lowered to 0.9
                      MemoryCase{"100", 100 * kMiB, "LNG27 90.00MB 100.00MB", 90},
                      MemoryCase{"1000", 100 * kMiB, "LNG27 90.00MB 100.00MB", 90},  // 10 times all: 0.9
                      MemoryCase{"1", 100 * kMiB, "LNG27 90.00MB 100.00MB", 90},     // 1 is all, not 1 %
                      MemoryCase{"1.5", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},   // 1.5 %: raised to 0.1
                      MemoryCase{"-50", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},
                      MemoryCase{"abc", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},  // no number: 0.1
                      MemoryCase{"", 100 * kMiB, "LNG27 10.00MB 100.00MB", 10},
                      MemoryCase{" 0.25xyz", 100 * kMiB, "LNG27 25.00MB 100.00MB", 25},
                      MemoryCase{nullptr, 10 * kMiB - 1, "LNG27 1024.00KB 10.00MB", 0},  // below one block
                      MemoryCase{nullptr, 0, "LNG27 0B 0B", 0}));                        // status unreadable

// The fake heap runs out after 40 blocks. The test covers one processor and eight, and in both
// cases the share is larger than 40 MiB.
TEST(ReleaseMemoryWhenTheHeapGivesOut, StopsTakingSaysHowMuchItTookGivesItBackAndStillLogsTheEnd) {
    for (const unsigned processors : {1u, 8u}) {
        FakeSystemControl system;
        system.processors = processors;
        system.blocksOfTheirOwn = processors > 1;
        // 640 MiB at 0.1 gives 64 MiB, and 8 GiB at 0.1 gives 819.2 MiB. Both shares stay above
        // the 40 blocks the heap can give.
        system.totalMemory = processors > 1 ? 640 * kMiB : kEightGiB;
        system.blocksAvailable = 40;
        RecordingLogSink log;
        ReleaseMemory(system, log, 0.1);

        const char* taking = processors > 1 ? "LNG27 64.00MB 640.00MB" : "LNG27 819.20MB 8.00GB";
        // LNG76 reports only what was actually taken (40 MiB), and completion is still logged. No
        // LNG53 line appears because no readings of available memory are set.
        EXPECT_EQ((std::vector<LogLine>{Stamped(taking), Stamped("LNG76 40.00MB"), Stamped("LNG26 100%")}), log.lines)
            << processors << " processors";
        EXPECT_EQ(40u, system.blocksTaken);
        EXPECT_EQ(0u, system.blocksHeld) << "every block it could take is given back";
        EXPECT_EQ(0u, system.unwrittenBlocksFreed);
    }
}

// Writing and giving back are shared among threads on a machine of several processors; the
// result is the same: every block written, all held at once, every one given back.
TEST(ReleaseMemoryOnSeveralProcessors, WritesEveryBlockHoldsThemAllAndGivesEachBack) {
    for (const unsigned processors : {1u, 2u, 3u, 8u, 64u}) {
        FakeSystemControl system;
        system.processors = processors;
        system.blocksOfTheirOwn = true;
        // 96 MiB at 0.5 is 48 MiB, which is 48 blocks, whatever the processor count.
        system.totalMemory = 96 * kMiB;
        system.availableMemoryReadings = {20 * kMiB, 52 * kMiB};
        RecordingLogSink log;
        ReleaseMemory(system, log, 0.5);

        EXPECT_EQ((std::vector<LogLine>{Stamped("LNG27 48.00MB 96.00MB"), Stamped("LNG26 100%"),
                                        Stamped("LNG53 20.00MB 52.00MB")}),
                  log.lines)
            << processors << " processors";
        EXPECT_EQ(48u, system.blocksTaken);
        EXPECT_EQ(48u, system.mostBlocksHeld) << "all held at once, " << processors << " processors";
        EXPECT_EQ(0u, system.blocksHeld) << processors << " processors";
        EXPECT_EQ(0u, system.unwrittenBlocksFreed) << processors << " processors";
        // No more threads give back blocks than MemoryWriterCount allows for this processor count
        // and 48 blocks.
        EXPECT_GE(MemoryWriterCount(processors, 48), system.givingBackThreads.size()) << processors << " processors";
        EXPECT_EQ((std::vector<std::uint32_t>{0, 0}), system.blocksHeldAtReadings) << "read after all is given back";
    }
}

// The writer count is the processor count minus one, never below 1 and never above 4. It is also
// capped by the number of blocks, but 0 blocks still gives 1. For example, 4 processors give 3,
// capped to 2 when there are only 2 blocks.
TEST(MemoryWriterCount, LeavesOneProcessorBoundsTheThreadsAndNeedsABlockForEach) {
    const struct {
        unsigned processors;
        std::size_t blocks;
        unsigned writers;
    } cases[] = {{0, 100, 1}, {1, 100, 1},  {2, 100, 1}, {3, 100, 2}, {4, 100, 3}, {5, 100, 4},
                 {8, 100, 4}, {64, 100, 4}, {8, 3, 3},   {4, 2, 2},   {8, 1, 1},   {8, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.writers, MemoryWriterCount(c.processors, c.blocks))
            << c.processors << " processors, " << c.blocks << " blocks";
    }
}

TEST(ReleaseMemoryAvailableLine, ReadsBeforeTheFirstBlockAndAfterTheLastIsGivenBack) {
    FakeSystemControl system;
    system.totalMemory = 64 * kMiB;
    system.availableMemoryReadings = {20 * kMiB, 52 * kMiB};
    RecordingLogSink log;
    ReleaseMemory(system, log, 0.5);

    EXPECT_EQ(Stamped("LNG53 20.00MB 52.00MB"), log.lines.back());
    // The first reading comes before any block is taken, and the second after all 32 blocks have
    // been taken.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 32}), system.blocksTakenAtReadings);
    // Both readings see nothing held: the second is taken only after every block has been given
    // back.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0}), system.blocksHeldAtReadings);
}

TEST(ReleaseMemoryAvailableLine, IsLeftOutWhenEitherReadingFails) {
    // Three failing cases: no reading at all, a first reading of zero, and a second reading
    // missing. Each drops the LNG53 line and leaves the other lines as they are.
    const std::vector<std::uint64_t> readings[] = {{}, {0, 52 * kMiB}, {20 * kMiB}};
    for (const std::vector<std::uint64_t>& reading : readings) {
        FakeSystemControl system;
        system.totalMemory = 64 * kMiB;
        system.availableMemoryReadings = reading;
        RecordingLogSink log;
        ReleaseMemory(system, log, 0.5);
        EXPECT_EQ((std::vector<LogLine>{Stamped("LNG27 32.00MB 64.00MB"), Stamped("LNG26 100%")}), log.lines)
            << reading.size() << " readings";
    }
}

}  // namespace
