#pragma once
// The memory phase of a boost: takes the configured share of physical memory in 1 MiB blocks,
// writes every byte so the pages are really committed, and gives it all back at once.
#include <cstdint>
#include <string>

#include "engine/log_sink.h"
#include "engine/system_control.h"

// Reads FreeMemoryPercent (a fraction, held to 0.1 .. 0.9) from g_settingsIniPath afresh.
void ReleaseMemory(ISystemControl& system, ILogSink& log);

// A size with its unit and no space: "512B", "1.50KB", "819.20MB", "8.00GB".
std::string FormatByteSize(std::int64_t size);
