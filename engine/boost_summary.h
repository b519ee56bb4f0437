#pragma once
// The one row a boost ends with, and the text of the quiet balloon that repeats it: what the boost
// changed, the memory available to programs before and after its memory step, the power plan and
// whose boost it was. Counts of what was done, never a promise of what it will gain.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log_sink.h"
#include "lists/record_details.h"

struct BoostSummary {
    std::size_t servicesStopped = 0;
    std::size_t programsEnded = 0;
    std::size_t programsRaised = 0;
    // Bytes available to programs around the memory step; 0 when not read or the step did not run.
    std::uint64_t memoryBefore = 0;
    std::uint64_t memoryAfter = 0;
    std::string powerPlan;            // the plan the boost switched to; "" when it left the plan alone
    std::vector<RecordOwner> owners;  // whose boost it is: the profiles of the games, the user
    bool operator==(const BoostSummary&) const = default;
};

// The summary's text in the user's language, from the texts of log.
std::string SummaryText(const BoostSummary& summary, const ILogSink& texts);
