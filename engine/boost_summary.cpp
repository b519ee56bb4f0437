/*
 * Turns a BoostSummary into the one line a boost ends with, by looking up each piece's text
 * through the sink and filling the summary template with FormatText. Owners are joined with ", "
 * (the manual-boost text when there are none), and an empty plan becomes the unchanged text.
 */
#include "engine/boost_summary.h"

#include "app/format_text.h"
#include "engine/log_texts.h"
#include "engine/memory_phase.h"

namespace {

// A zero byte count means no reading was taken, so it shows the unknown text instead of a size of
// nought.
std::string MemoryText(std::uint64_t bytes, const ILogSink& texts) {
    return bytes == 0 ? texts.LookupText(log_key::kSummaryUnknown) : FormatByteSize(static_cast<std::int64_t>(bytes));
}

std::string OwnerName(const RecordOwner& owner, const ILogSink& texts) {
    switch (owner.kind) {
    case OwnerKind::Manual: return texts.LookupText(log_key::kSummaryManualBoost);
    case OwnerKind::Profile:
        return owner.profile.empty() ? texts.LookupText(log_key::kSummaryDefaultLists) : owner.profile;
    // Earlier owners, and any kind the switch does not return for, fall through to the unknown
    // text.
    case OwnerKind::Earlier: break;
    }
    return texts.LookupText(log_key::kSummaryUnknown);
}

}  // namespace

std::string SummaryText(const BoostSummary& summary, const ILogSink& texts) {
    std::string owners;
    for (const RecordOwner& owner : summary.owners) owners += (owners.empty() ? "" : ", ") + OwnerName(owner, texts);
    if (owners.empty()) owners = texts.LookupText(log_key::kSummaryManualBoost);
    const std::string plan =
        summary.powerPlan.empty() ? texts.LookupText(log_key::kSummaryPlanUnchanged) : summary.powerPlan;
    return FormatText(texts.LookupText(log_key::kBoostSummary),
                      {std::to_string(summary.servicesStopped), std::to_string(summary.programsEnded),
                       std::to_string(summary.programsRaised), MemoryText(summary.memoryBefore, texts),
                       MemoryText(summary.memoryAfter, texts), plan, owners});
}
