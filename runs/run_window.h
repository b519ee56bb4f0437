#pragma once
// What the run host shows its runs through: the program's window, or a test's stand-in. The log
// (ILogSink) may be written from any thread and brings each line to the window's thread; the rest
// is called on the window's thread only.
#include <string>

#include "engine/log_sink.h"
#include "runs/run_coordinator.h"

class IRunWindow : public ILogSink {
public:
    // What to offer and which tray picture to show; a run may have just ended.
    virtual void ShowRunView(const RunView& view) = 0;
    // The start-up restore has ended, however it ended: what waited for it may begin.
    virtual void OnStartupFinished() = 0;
    // What a boost after the start-up did, in the user's words: the window may repeat it quietly.
    virtual void ShowBoostSummary(const std::string& title, const std::string& text) = 0;

protected:
    ~IRunWindow() = default;
};
