#pragma once
// "Boost automatically": the one owner of the switch. The value remembered in Tmp.ini, the game
// watch and the run coordinator's policy change together here and nowhere else, so they never
// disagree: the switch is on exactly while the watch runs, the policy is on with it, and Tmp.ini
// says on only once the watch runs.
#include <windows.h>

#include <string>

#include "autoboost/game_watch.h"
#include "engine/system_control.h"
#include "runs/run_coordinator.h"

class AutoBoostSwitch final : private IGameEvents {
public:
    AutoBoostSwitch(ISystemControl& system, RunCoordinator& runs);
    AutoBoostSwitch(const AutoBoostSwitch&) = delete;
    AutoBoostSwitch& operator=(const AutoBoostSwitch&) = delete;

    // folder: where the game lists lie; tmpIniPath: where the switch is remembered; the watch posts
    // endedMessage (wParam: a process id) to window when a game ends, whose handler calls
    // OnProcessEnded.
    void Prepare(std::string folder, std::string tmpIniPath, HWND window, UINT endedMessage);
    // Once the start-up restore has ended: on, if it was on when the program last ran and is not on
    // already. A watch that cannot start leaves the remembered value for the next start.
    void Resume();
    // The user's switch. On holds only when the watch starts; false then.
    bool Set(bool on);
    bool IsOn() const { return m_watch.IsWatching(); }
    void OnProcessEnded(DWORD processId) { m_watch.OnProcessEnded(processId); }
    // At exit: the watch ends, Tmp.ini keeps the switch for the next start.
    void Stop();

private:
    bool TurnOn();
    void OnGameStarted(const AutoGame& game, const std::vector<std::string>& alsoNamedBy) override;
    void OnGameEnded(const AutoGame& game) override;

    RunCoordinator& m_runs;
    CGameWatch m_watch;
    std::string m_folder;
    std::string m_tmpIniPath;
    HWND m_window = nullptr;
    UINT m_endedMessage = 0;
};
