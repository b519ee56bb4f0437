#pragma once
// When the automatic boost acts. Pure bookkeeping on the main thread: the run coordinator reports what
// happened (games starting and ending, boosts and restores starting and finishing, the switch),
// then asks what to start now.
//
// The rules, chosen so that the program never surprises its user:
// - it boosts when a game runs and the machine is not boosted, and restores when every game has
//   ended after a boost it made itself, once a grace period has passed with no game starting: a
//   launcher that hands over to the game it starts, or a game that restarts itself, is one game;
// - a boost the user made is never restored by it;
// - a restore the user made while a game runs holds until another game process starts;
// - nothing starts while a boost or restore runs, before the start-up restore has finished, or
//   while the switch is off. Turning the switch off hands an automatic boost to the user.
#include <windows.h>

#include <string>

#include "engine/run_types.h"

// How long the automatic restore waits after the last game process has ended. Launchers commonly
// quit a few seconds before the game's own window opens; a game that starts within this time
// keeps the boost.
inline constexpr DWORD kGameHandOffGraceMs = 15000;

enum class AutoAction { None, Boost, Restore };

class AutoBoostPolicy {
public:
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The state files of an earlier boost have been worked through; the machine is not boosted.
    void OnStartupRestoreFinished();

    // fileName: the game's executable, for the log line that names it.
    void OnGameStarted(const std::string& fileName);
    // Starts the grace period; the window calls OnGraceElapsed when it has passed.
    void OnLastGameEnded(const std::string& fileName);
    void OnGraceElapsed();
    // The last game has ended and the grace period has not yet passed.
    bool InGracePeriod() const { return m_inGrace; }

    // automatic: started because NextAction said so, rather than by the user. A finish of another
    // kind than the run started last is late news and changes nothing.
    void OnRunStarted(RunKind kind, bool automatic);
    void OnRunFinished(RunKind kind);

    // boosted: the machine is boosted now, as the run coordinator knows it (the last run to end
    // was a boost).
    AutoAction NextAction(bool boosted) const;
    // The game the next action is about: the one that started last for a boost, the one that
    // ended last for a restore.
    const std::string& StartedGame() const { return m_startedGame; }
    const std::string& EndedGame() const { return m_endedGame; }

private:
    bool m_enabled = false;
    bool m_ready = false;
    bool m_gamesRunning = false;
    bool m_runBusy = false;
    RunKind m_runKind = RunKind::Restore;
    bool m_runAutomatic = false;
    bool m_boostedAutomatically = false;  // the boost that stands, if any, was this policy's
    bool m_userRestoreHolds = false;
    bool m_inGrace = false;
    std::string m_startedGame;
    std::string m_endedGame;
};
