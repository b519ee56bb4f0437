#pragma once
// Watches for games: programs that the game lists name (games.lst, games_user.lst) or a profile's
// games.lst does (profiles.h), and games_exclusion.lst does not; each is reported with the profile
// it takes. A program is looked at when it creates its first window, reported by a
// window event hook, so the watch wakes only when a program starts and costs nothing in between;
// at the start of the watch, every program that already has a window is looked at once. Games
// have windows; a program without any is never noticed. The end of a game is learnt by waiting
// on its process handle in the system's thread pool.
//
// The watch lives on the thread that runs the message loop: the hook's events arrive there, and
// each finished wait posts endedMessage (wParam: the process id) to the window given at Start,
// whose handler calls OnProcessEnded. At most one watch runs at a time.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/handles.h"
#include "autoboost/auto_boost_policy.h"
#include "engine/system_control.h"
#include "lists/list_file_cache.h"
#include "lists/list_files.h"
#include "lists/profiles.h"

class IGameEvents {
public:
    // A game process started (or was found running at the start of the watch); others may run too.
    // alsoNamedBy: the profiles that name it too but come later by name than the one it takes.
    virtual void OnGameStarted(const AutoGame& game, const std::vector<std::string>& alsoNamedBy) = 0;
    // A game process reported by OnGameStarted has ended.
    virtual void OnGameEnded(const AutoGame& game) = 0;

protected:
    ~IGameEvents() = default;
};

class CGameWatch {
public:
    // system: what the matching reads version strings through.
    CGameWatch(ISystemControl& system, IGameEvents& events);
    ~CGameWatch();
    CGameWatch(const CGameWatch&) = delete;
    CGameWatch& operator=(const CGameWatch&) = delete;

    // folder: where the game lists lie, looked at afresh for every program looked at (a list
    // changed since is read again, ListFileCache). False when the hook cannot be set or another
    // watch runs. Games already running are reported before it returns.
    bool Start(const std::string& folder, HWND window, UINT endedMessage);
    // Forgets every game without reporting an end.
    void Stop();
    bool IsWatching() const { return bool(m_hook); }
    std::size_t RunningGames() const { return m_games.size(); }

    // The handler of endedMessage.
    void OnProcessEnded(DWORD processId);

private:
    // Where a finished wait reports: what the pool's callback reads.
    struct WaitTarget {
        HWND window;
        UINT message;
        DWORD processId;
    };
    // One running game. Members go in reverse order: the wait is cancelled (and a callback that
    // has begun finishes) before its target and the process handle go.
    struct Game {
        AutoGame game;
        unique_handle process;
        std::unique_ptr<WaitTarget> target;
        unique_pool_wait wait;
    };

    static void CALLBACK OnWindowEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                       DWORD thread, DWORD time);
    static void CALLBACK OnWaitFinished(void* target, BOOLEAN timedOut);
    // lists, profiles: the game lists and profiles when already read, else null to read them if
    // the program needs it.
    void LookAt(DWORD processId, const GameLists* lists, const std::vector<Profile>* profiles);

    static CGameWatch* s_running;  // the hook's callback has no context of its own

    ISystemControl& m_system;
    IGameEvents& m_events;
    std::string m_folder;
    HWND m_window = nullptr;
    UINT m_endedMessage = 0;
    unique_winevent_hook m_hook;
    std::map<DWORD, std::unique_ptr<Game>> m_games;
    // Programs found not to be games, by id and creation time (ids are reused): looked at once.
    std::set<std::pair<DWORD, std::uint64_t>> m_notGames;
    // The game lists and every profile's games as last read: a game's report waits for no list
    // that has not changed, however many profiles there are.
    ListFileCache m_lists;
};
