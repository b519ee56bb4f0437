#pragma once
// An ILogSink that keeps every line, for comparing a run's log with the expected sequence.
#include <ostream>
#include <string>
#include <vector>

#include "engine/log_sink.h"

struct LogLine {
    std::string text;
    bool stamped = false;
    bool operator==(const LogLine&) const = default;
};

inline void PrintTo(const LogLine& line, std::ostream* out) {
    *out << (line.stamped ? "[stamped] " : "[plain] ") << '"' << line.text << '"';
}

// The lines the test language file gives (see test_environment.h).
inline LogLine Stamped(std::string text) { return {std::move(text), true}; }
inline LogLine Gap() { return {"", false}; }

class RecordingLogSink final : public ILogSink {
public:
    void AddLogLine(const std::string& text, bool stamped) override { lines.push_back({text, stamped}); }
    std::vector<LogLine> lines;
};
