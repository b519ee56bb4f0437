#pragma once
// Where the crash runner ends its own process: just before or just after the K-th change of its run.
#include <cstdlib>
#include <string>

struct CrashPoint {
    enum class When { Never, Before, After };
    When when = When::Never;
    int change = 0;  // counted from 1
};

// "before:K", "after:K"; anything else is no crash at all.
inline CrashPoint ParseCrashPoint(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {};
    const std::string when = text.substr(0, colon);
    const int change = std::atoi(text.c_str() + colon + 1);
    if (change <= 0) return {};
    if (when == "before") return {CrashPoint::When::Before, change};
    if (when == "after") return {CrashPoint::When::After, change};
    return {};
}

inline std::string CrashPointText(const CrashPoint& point) {
    switch (point.when) {
    case CrashPoint::When::Before: return "before:" + std::to_string(point.change);
    case CrashPoint::When::After: return "after:" + std::to_string(point.change);
    case CrashPoint::When::Never: break;
    }
    return "none";
}
