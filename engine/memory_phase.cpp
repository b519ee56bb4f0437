#include "engine/memory_phase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// The blocks taken so far, given back in the order they were taken when the holder goes.
class HeldBlocks {
public:
    explicit HeldBlocks(ISystemControl& system) : m_system(system) {}
    HeldBlocks(const HeldBlocks&) = delete;
    HeldBlocks& operator=(const HeldBlocks&) = delete;
    ~HeldBlocks() {
        for (std::byte* block : m_blocks) m_system.FreeMemoryBlock(block);
    }
    // Takes blocks until count are held or the heap gives out, writing every byte of each.
    void Take(std::uint32_t count) {
        m_blocks.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::byte* block = m_system.AllocateMemoryBlock();
            if (!block) return;
            std::memset(block, 0, kMemoryBlockSize);
            m_blocks.push_back(block);
        }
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
    if (value > kLargestFraction) value /= kPercent;        // "50" is half, not the cap
    if (!(value >= kLeastFraction)) return kLeastFraction;  // also "nan", which compares false
    return value > kMostFraction ? kMostFraction : value;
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

MemoryReadings ReleaseMemory(ISystemControl& system, ILogSink& log, double fraction) {
    const std::uint64_t total = system.TotalPhysicalMemory();
    const auto amount = static_cast<std::int64_t>(static_cast<double>(total) * fraction);
    const auto blockCount = static_cast<std::uint32_t>(amount / static_cast<std::int64_t>(kMemoryBlockSize));
    const std::uint64_t availableBefore = system.AvailablePhysicalMemory();
    LogText(log, log_key::kMemoryTaking, {FormatByteSize(amount), FormatByteSize(static_cast<std::int64_t>(total))});
    {
        HeldBlocks blocks(system);
        blocks.Take(blockCount);
    }  // every block is given back here, all at once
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
