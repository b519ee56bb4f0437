#include "autoboost/auto_boost_policy.h"

void AutoBoostPolicy::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) return;
    // Off: the boost that is on is the user's to undo, and the games are no longer watched.
    m_boostedAutomatically = false;
    if (m_runBusy) m_runAutomatic = false;
    m_gamesRunning = false;
    m_inGrace = false;
}

void AutoBoostPolicy::OnStartupRestoreFinished() {
    m_ready = true;
    m_boostedAutomatically = false;
}

void AutoBoostPolicy::OnGameStarted(const std::string& fileName) {
    m_gamesRunning = true;
    m_startedGame = fileName;
    m_userRestoreHolds = false;
    m_inGrace = false;  // the game that ended handed over to this one
}

void AutoBoostPolicy::OnLastGameEnded(const std::string& fileName) {
    m_gamesRunning = false;
    m_endedGame = fileName;
    m_inGrace = true;
}

void AutoBoostPolicy::OnGraceElapsed() {
    m_inGrace = false;
}

void AutoBoostPolicy::OnRunStarted(RunKind kind, bool automatic) {
    m_runBusy = true;
    m_runKind = kind;
    m_runAutomatic = automatic;
    if (kind == RunKind::Restore && !automatic) m_userRestoreHolds = true;
}

void AutoBoostPolicy::OnRunFinished(RunKind kind) {
    if (!m_runBusy || kind != m_runKind) return;
    m_runBusy = false;
    m_boostedAutomatically = m_runKind == RunKind::Boost && m_runAutomatic;
}

AutoAction AutoBoostPolicy::NextAction(bool boosted) const {
    if (!m_enabled || !m_ready || m_runBusy) return AutoAction::None;
    if (!boosted && m_gamesRunning && !m_userRestoreHolds) return AutoAction::Boost;
    if (boosted && m_boostedAutomatically && !m_gamesRunning && !m_inGrace) return AutoAction::Restore;
    return AutoAction::None;
}
