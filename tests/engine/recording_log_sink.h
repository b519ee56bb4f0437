#pragma once
// An ILogSink that keeps every line, for comparing a run's log with the expected sequence, and the
// tests' language it gives the runs.
#include <ostream>
#include <string>
#include <vector>

#include "engine/log_sink.h"

// The tests' language: every text is its key followed by " %s" per argument, so log lines read
// like "LNG16 chat.exe"; LNG9 is "service", and LNG26 carries a per cent sign, which a text
// without arguments keeps as written.
inline std::string TestText(const std::string& key) {
    static constexpr struct {
        const char* key;
        int arguments;
    } kKeys[] = {{"LNG4", 0},   {"LNG5", 0},   {"LNG8", 2},   {"LNG11", 2},  {"LNG12", 0},  {"LNG14", 0},
                 {"LNG15", 0},  {"LNG16", 1},  {"LNG17", 0},  {"LNG18", 1},  {"LNG25", 0},  {"LNG27", 2},
                 {"LNG36", 0},  {"LNG37", 1},  {"LNG38", 0},  {"LNG39", 1},  {"LNG41", 1},  {"LNG42", 1},
                 {"LNG43", 1},  {"LNG44", 0},  {"LNG45", 2},  {"LNG53", 2},  {"LNG54", 1},  {"LNG55", 1},
                 {"LNG56", 1},  {"LNG64", 0},  {"LNG65", 3},  {"LNG66", 3},  {"LNG67", 3},  {"LNG68", 5},
                 {"LNG69", 5},  {"LNG70", 0},  {"LNG76", 1},  {"LNG80", 1},  {"LNG90", 1},  {"LNG91", 0},
                 {"LNG140", 2}, {"LNG141", 7}, {"LNG147", 1}, {"LNG148", 1}, {"LNG149", 1}, {"LNG150", 1},
                 {"LNG151", 1}, {"LNG152", 2}, {"LNG200", 1}, {"LNG201", 1}, {"LNG202", 3}, {"LNG203", 4},
                 {"LNG230", 2}, {"LNG231", 0}, {"LNG232", 1}, {"LNG233", 1}, {"LNG234", 1}, {"LNG235", 1},
                 {"LNG236", 1}, {"LNG237", 0}, {"LNG238", 1}, {"LNG239", 1}, {"LNG240", 0}, {"LNG241", 1},
                 {"LNG242", 1}, {"LNG252", 1}, {"LNG253", 1}, {"LNG254", 2}, {"LNG300", 2}, {"LNG301", 1}};
    if (key == "LNG9") return "service";
    if (key == "LNG26") return "LNG26 100%";
    for (const auto& known : kKeys) {
        if (key != known.key) continue;
        std::string text = key;
        for (int i = 0; i < known.arguments; ++i) text += " %s";
        return text;
    }
    return key;  // as the program's language table answers a key it does not know
}

struct LogLine {
    std::string text;
    bool stamped = false;
    bool operator==(const LogLine&) const = default;
};

inline void PrintTo(const LogLine& line, std::ostream* out) {
    *out << (line.stamped ? "[stamped] " : "[plain] ") << '"' << line.text << '"';
}

// The lines the tests' language gives (see test_environment.h).
inline LogLine Stamped(std::string text) {
    return {std::move(text), true};
}
inline LogLine Gap() {
    return {"", false};
}

class RecordingLogSink final : public ILogSink {
public:
    void AddLogLine(const std::string& text, bool stamped) override { lines.push_back({text, stamped}); }
    std::string LookupText(const std::string& key) const override { return TestText(key); }
    std::vector<LogLine> lines;
};
