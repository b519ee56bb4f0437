#include "runs/auto_boost_switch.h"

#include <utility>

#include "app/settings.h"

namespace {
constexpr const char* kAutoBoostKey = "AutoBoost";
}  // namespace

AutoBoostSwitch::AutoBoostSwitch(ISystemControl& system, RunCoordinator& runs) : m_runs(runs), m_watch(system, *this) {}

void AutoBoostSwitch::Prepare(std::string folder, std::string tmpIniPath, HWND window, UINT endedMessage) {
    m_folder = std::move(folder);
    m_tmpIniPath = std::move(tmpIniPath);
    m_window = window;
    m_endedMessage = endedMessage;
}

void AutoBoostSwitch::Resume() {
    if (IsOn()) return;  // switched on by the user while the start-up restore ran
    if (ReadSettingInt(kSettingsSection, kAutoBoostKey, 0, m_tmpIniPath) != 0) TurnOn();
}

bool AutoBoostSwitch::Set(bool on) {
    if (on == IsOn()) return true;
    if (on) {
        if (!TurnOn()) return false;
    } else {
        m_watch.Stop();
        m_runs.SetAutoBoost(false);
    }
    WriteSettingInt(kSettingsSection, kAutoBoostKey, on ? 1 : 0, m_tmpIniPath);
    return true;
}

// The policy is on before the watch starts: the games found running as it starts are reported at
// once, and may boost at once.
bool AutoBoostSwitch::TurnOn() {
    m_runs.SetAutoBoost(true);
    if (m_watch.Start(m_folder, m_window, m_endedMessage)) return true;
    m_runs.SetAutoBoost(false);
    return false;
}

void AutoBoostSwitch::Stop() {
    m_watch.Stop();
}

void AutoBoostSwitch::OnGameStarted(const AutoGame& game, const std::vector<std::string>& alsoNamedBy) {
    m_runs.GameStarted(game, alsoNamedBy);
}

void AutoBoostSwitch::OnGameEnded(const AutoGame& game) {
    m_runs.GameEnded(game);
}
