#include "autoboost/auto_boost_policy.h"

void CAutoBoostPolicy::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) return;
    // Off: the boost that is on is the user's to undo, and the games are no longer watched.
    m_boostedAutomatically = false;
    if (m_runBusy) m_runAutomatic = false;
    m_gamesRunning = false;
    m_inGrace = false;
}

void CAutoBoostPolicy::OnStartupRestoreFinished() {
    m_ready = true;
    m_boosted = false;
    m_boostedAutomatically = false;
}

void CAutoBoostPolicy::OnGameStarted(const std::string& fileName) {
    m_gamesRunning = true;
    m_startedGame = fileName;
    m_userRestoreHolds = false;
    m_inGrace = false;  // the game that ended handed over to this one
}

void CAutoBoostPolicy::OnLastGameEnded(const std::string& fileName) {
    m_gamesRunning = false;
    m_endedGame = fileName;
    m_inGrace = true;
}

void CAutoBoostPolicy::OnGraceElapsed() {
    m_inGrace = false;
}

void CAutoBoostPolicy::OnRunStarted(RunKind kind, bool automatic) {
    m_runBusy = true;
    m_runKind = kind;
    m_runAutomatic = automatic;
    if (kind == RunKind::Restore && !automatic) m_userRestoreHolds = true;
}

void CAutoBoostPolicy::OnRunFinished(RunKind kind) {
    if (!m_runBusy || kind != m_runKind) return;
    m_runBusy = false;
    m_boosted = m_runKind == RunKind::Boost;
    m_boostedAutomatically = m_boosted && m_runAutomatic;
}

AutoAction CAutoBoostPolicy::NextAction() const {
    if (!m_enabled || !m_ready || m_runBusy) return AutoAction::None;
    if (!m_boosted && m_gamesRunning && !m_userRestoreHolds) return AutoAction::Boost;
    if (m_boosted && m_boostedAutomatically && !m_gamesRunning && !m_inGrace) return AutoAction::Restore;
    return AutoAction::None;
}
