/*
 * Turns a PowerPlan= text into a decision, and picks a restore's step, without calling the system.
 * Blanks are trimmed, the two keywords match in any case, and anything else must pass as a GUID. A
 * GUID comes back lower-case and without braces, so later checks against recorded and active plans
 * are plain string equality.
 */
#include "engine/power_plan_decisions.h"

#include <cctype>

namespace {

// The registry form: 8-4-4-4-12 hexadecimal digits.
constexpr std::string_view kGuidShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";

// Both texts must have the same length. The casts to unsigned char keep tolower defined for bytes
// above 127.
bool SameLetters(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // An all-blank text gives an empty view, which the parser takes as no setting.
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> CanonicalPlanGuid(std::string_view text) {
    // Braces are dropped only when both are there around exactly 36 characters; anything else
    // keeps its braces and fails the length check.
    if (text.size() == kGuidShape.size() + 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, kGuidShape.size());
    }
    if (text.size() != kGuidShape.size()) return std::nullopt;
    std::string guid;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Each position follows the shape: a dash where it has one, a hex digit elsewhere.
        if (kGuidShape[i] == '-' ? c != '-' : !std::isxdigit(c)) return std::nullopt;
        guid += static_cast<char>(std::tolower(c));
    }
    return guid;
}

PowerPlanSetting ParsePowerPlanSetting(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty()) return {};
    if (SameLetters(text, "HighPerformance")) return {PowerPlanAsk::Switch, kHighPerformancePlan};
    if (SameLetters(text, "Balanced")) return {PowerPlanAsk::Switch, kBalancedPlan};
    if (auto guid = CanonicalPlanGuid(text)) return {PowerPlanAsk::Switch, std::move(*guid)};
    return {PowerPlanAsk::NotUnderstood, {}};
}

PowerPlanRestoreStep DecidePowerPlanRestore(const std::string& original, const std::string& switchedTo,
                                            const std::string& activeNow) {
    // The order matters. An empty reading is checked first, and original before switchedTo, so a
    // record naming the same plan twice counts as already back.
    if (activeNow.empty()) return PowerPlanRestoreStep::Keep;
    if (activeNow == original) return PowerPlanRestoreStep::AlreadyBack;
    if (activeNow == switchedTo) return PowerPlanRestoreStep::SetBack;
    return PowerPlanRestoreStep::UserChose;
}
