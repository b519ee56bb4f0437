#pragma once
// The memory phase of a boost: takes the configured share of physical memory in 1 MiB blocks,
// writes every byte so the pages are really committed, and gives it all back at once; then it
// logs the memory available to programs before and after. The writing and the giving back, where
// the time goes, are shared among several threads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/log_sink.h"
#include "engine/system_control.h"

// The share of physical memory to take: FreeMemoryPercent of the settings file, a fraction (up to
// 1) or a percent (above 1), held to 0.1 .. 0.9, read afresh at every call.
double ReadFreeMemoryFraction(const std::string& settingsPath);
// A share held to 0.1 .. 0.9, the bounds every configured share is kept to.
double HeldFreeMemoryFraction(double fraction);
// The share a boost takes: a profile's whole percent when it sets one, held to the same bounds;
// else Settings.ini's.
double FreeMemoryFraction(const std::string& settingsPath, const std::optional<unsigned>& profilePercent);

// The memory available to programs before and after the phase, in bytes; 0 when not read.
struct MemoryReadings {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
};

// Takes fraction (0.1 .. 0.9) of the machine's physical memory and gives it back.
MemoryReadings ReleaseMemory(ISystemControl& system, ILogSink& log, double fraction);

// How many threads write and give back blocks on a machine of this many logical processors:
// one fewer than it has (a game loading beside the boost keeps one), no more than past the point
// where more stopped helping, and no more than there are blocks; at least one.
unsigned MemoryWriterCount(unsigned processors, std::size_t blocks);

// A size with its unit and no space: "512B", "1.50KB", "819.20MB", "8.00GB".
std::string FormatByteSize(std::int64_t size);
