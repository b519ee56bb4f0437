// What the history file costs a boost: whole boosts under Wine, with a log that only keeps its
// lines and with one that also writes each to the history file, in alternating rounds in one
// process. The lists name nothing, so a boost is its walks over every service and process and a
// small memory phase: the cheapest boost there is, which makes the history's share the largest.
// Usage: history_bench [rounds]   (default 15)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/history_file.h"
#include "bench/engine/stopwatch.h"
#include "engine/boost_run.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr std::uint64_t kSmallMachine = 32ull * 1024 * 1024;

class HistoryLogSink final : public ILogSink {
public:
    explicit HistoryLogSink(HistoryFile* history) : m_history(history) {}
    void AddLogLine(const std::string& text, bool stamped) override {
        SYSTEMTIME now = {};
        ::GetLocalTime(&now);
        if (m_history) m_history->Append(now, text);
        m_lines.push_back(stamped ? "[..] - " + text : text);
    }
    std::string LookupText(const std::string& key) const override { return TestText(key); }
    std::size_t Lines() const { return m_lines.size(); }

private:
    HistoryFile* m_history;
    std::vector<std::string> m_lines;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    TestFolder folder;
    SmallMachine system(kSmallMachine);
    HistoryFile history(folder.Path());
    std::vector<double> without;
    std::vector<double> with;
    std::size_t lines = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const bool withHistory : {false, true}) {
            HistoryLogSink log(withHistory ? &history : nullptr);
            BoostLists lists;
            const double start = Now();
            RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));
            (withHistory ? with : without).push_back(Now() - start);
            lines = log.Lines();
        }
        std::printf("  round %d: without history %.4f s, with %.4f s\n", round + 1, without.back(), with.back());
    }
    const double plain = Median(without);
    const double written = Median(with);
    std::printf("\nboost of %zu log lines, medians of %d rounds: without history %.4f s, with %.4f s, ratio %.3f\n",
                lines, rounds, plain, written, written / plain);
    return 0;
}
