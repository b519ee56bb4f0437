#include "engine/memory_phase.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/handles.h"
#include "app/settings.h"
#include "engine/log_texts.h"

namespace {

constexpr const char* kFreeMemoryKey = "FreeMemoryPercent";
constexpr const char* kDefaultFreeMemory = "0.1";
constexpr double kLeastFraction = 0.1;
constexpr double kMostFraction = 0.9;
// The key says percent, and users write "50" for half: above this a value is taken as a percent.
constexpr double kLargestFraction = 1.0;
constexpr double kPercent = 100.0;

constexpr std::int64_t kKibibyte = 1024;
constexpr double kPerKibibyte = 1.0 / 1024;
constexpr std::size_t kSizeTextLength = 255;

// Under Wine on 8 cores, writing got no faster past four threads (bench/engine's memory part prints
// the sweep); more would only take processor time from a game that loads meanwhile.
constexpr unsigned kMostMemoryWriters = 4;
// A writer needs little stack; a small reservation keeps many of them cheap on a 32-core machine.
constexpr SIZE_T kWriterStackBytes = 64 * 1024;

// One pass over the held blocks, shared by several threads: each takes the next block not yet
// claimed until none is left, so a slow thread holds up no others.
class BlockPass {
public:
    enum class Action { Write, GiveBack };
    BlockPass(ISystemControl& system, const std::vector<std::byte*>& blocks, Action action)
        : m_system(system), m_blocks(blocks), m_action(action) {}

    // Runs the pass on threads threads, the calling one among them, and returns when it is done.
    // A thread that cannot be started leaves its share to the others.
    void Run(unsigned threads) {
        std::vector<unique_handle> helpers;
        for (unsigned i = 1; i < threads; ++i) {
            unique_handle helper(::CreateThread(nullptr, kWriterStackBytes, HelperProc, this,
                                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
            if (helper) helpers.push_back(std::move(helper));
        }
        Drain();
        for (const unique_handle& helper : helpers) ::WaitForSingleObject(helper.get(), INFINITE);
    }

private:
    static DWORD WINAPI HelperProc(void* pass) {
        static_cast<BlockPass*>(pass)->Drain();
        return 0;
    }
    void Drain() {
        for (std::size_t i = m_next++; i < m_blocks.size(); i = m_next++) {
            if (m_action == Action::Write) {
                std::memset(m_blocks[i], 0, kMemoryBlockSize);  // every byte, so every page is committed
            } else {
                m_system.FreeMemoryBlock(m_blocks[i]);
            }
        }
    }

    ISystemControl& m_system;
    const std::vector<std::byte*>& m_blocks;
    const Action m_action;
    std::atomic<std::size_t> m_next{0};
};

// The blocks taken, all held at once until they are given back.
class HeldBlocks {
public:
    explicit HeldBlocks(ISystemControl& system) : m_system(system) {}
    HeldBlocks(const HeldBlocks&) = delete;
    HeldBlocks& operator=(const HeldBlocks&) = delete;
    ~HeldBlocks() { GiveBack(1); }

    // Takes blocks until count are held or the heap gives out. Taking is quick: the pages come
    // only when they are first written, which is what costs, and is shared out in Write.
    void Take(std::uint32_t count) {
        m_blocks.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::byte* block = m_system.AllocateMemoryBlock();
            if (!block) return;
            m_blocks.push_back(block);
        }
    }
    std::size_t Count() const { return m_blocks.size(); }
    void Write(unsigned threads) { BlockPass(m_system, m_blocks, BlockPass::Action::Write).Run(threads); }
    void GiveBack(unsigned threads) {
        BlockPass(m_system, m_blocks, BlockPass::Action::GiveBack).Run(threads);
        m_blocks.clear();
    }

private:
    ISystemControl& m_system;
    std::vector<std::byte*> m_blocks;
};

}  // namespace

double ReadFreeMemoryFraction(const std::string& settingsPath) {
    // Read as atof reads it: text that is no number gives 0.
    const std::string text = ReadSettingText(kSettingsSection, kFreeMemoryKey, kDefaultFreeMemory, settingsPath);
    double value = std::strtod(text.c_str(), nullptr);
    if (value > kLargestFraction) value /= kPercent;  // "50" is half, not the cap
    return HeldFreeMemoryFraction(value);
}

double HeldFreeMemoryFraction(double fraction) {
    if (!(fraction >= kLeastFraction)) return kLeastFraction;  // also "nan", which compares false
    return fraction > kMostFraction ? kMostFraction : fraction;
}

double FreeMemoryFraction(const std::string& settingsPath, const std::optional<unsigned>& profilePercent) {
    return profilePercent ? HeldFreeMemoryFraction(*profilePercent / kPercent) : ReadFreeMemoryFraction(settingsPath);
}

std::string FormatByteSize(std::int64_t size) {
    char number[kSizeTextLength] = {};
    const char* unit = "B";
    if (size < kKibibyte) {
        std::snprintf(number, sizeof(number), "%lld", static_cast<long long>(size));
    } else {
        static constexpr const char* kUnits[] = {"KB", "MB", "GB"};
        double scaled = static_cast<double>(size) * kPerKibibyte;
        std::size_t unitIndex = 0;
        for (std::int64_t limit = kKibibyte * kKibibyte; size >= limit && unitIndex + 1 < std::size(kUnits);
             limit *= kKibibyte) {
            scaled *= kPerKibibyte;
            ++unitIndex;
        }
        unit = kUnits[unitIndex];
        std::snprintf(number, sizeof(number), "%.2f", scaled);
    }
    return std::string(number) + unit;
}

unsigned MemoryWriterCount(unsigned processors, std::size_t blocks) {
    unsigned writers = processors > 1 ? processors - 1 : 1;
    if (writers > kMostMemoryWriters) writers = kMostMemoryWriters;
    if (blocks < writers) writers = blocks > 0 ? static_cast<unsigned>(blocks) : 1;
    return writers;
}

MemoryReadings ReleaseMemory(ISystemControl& system, ILogSink& log, double fraction) {
    const std::uint64_t total = system.TotalPhysicalMemory();
    const auto amount = static_cast<std::int64_t>(static_cast<double>(total) * fraction);
    const auto blockCount = static_cast<std::uint32_t>(amount / static_cast<std::int64_t>(kMemoryBlockSize));
    const std::uint64_t availableBefore = system.AvailablePhysicalMemory();
    LogText(log, log_key::kMemoryTaking, {FormatByteSize(amount), FormatByteSize(static_cast<std::int64_t>(total))});
    {
        HeldBlocks blocks(system);
        blocks.Take(blockCount);
        const unsigned writers = MemoryWriterCount(system.ProcessorCount(), blocks.Count());
        blocks.Write(writers);
        if (blocks.Count() < blockCount) {
            // The heap gave out part-way: the step goes on with what it holds, and says so.
            LogText(log, log_key::kMemoryShort,
                    {FormatByteSize(static_cast<std::int64_t>(blocks.Count() * kMemoryBlockSize))});
        }
        blocks.GiveBack(writers);  // every block, all at once
    }
    LogText(log, log_key::kMemoryReleased);
    // What the phase did on this machine, so nobody has to take it on trust. A reading that
    // failed would show as 0B: then there is nothing honest to show.
    const std::uint64_t availableAfter = system.AvailablePhysicalMemory();
    if (availableBefore != 0 && availableAfter != 0) {
        LogText(log, log_key::kMemoryAvailable,
                {FormatByteSize(static_cast<std::int64_t>(availableBefore)),
                 FormatByteSize(static_cast<std::int64_t>(availableAfter))});
    }
    return {availableBefore, availableAfter};
}
