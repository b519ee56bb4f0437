#pragma once
// When the automatic boost acts. Pure bookkeeping on the main thread: the run coordinator reports what
// happened (games starting and ending, boosts and restores starting and finishing, the switch),
// then asks what to start now.
//
// Every game joins the one boosted session with its profile (boost_session.h) and leaves it when it
// has ended; the session decides what a join changes and what a leave undoes. The rules of timing,
// chosen so that the program never surprises its user:
// - a game that starts joins as soon as no run works, whether or not the machine is boosted
//   (by another game, or by the user, whose records no game's leave undoes);
// - a game's leave waits for a grace period with no other game ending: a launcher that hands over
//   to the game it starts, or a game that restarts itself, has its successor joined before it
//   leaves, so what both want stays in place;
// - a restore the user made takes the games that run out of the session, until another game
//   process starts;
// - nothing starts while a boost or restore runs, before the start-up restore has finished, or
//   while the switch is off. Turning the switch off hands the session to the user: no game leaves.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/run_types.h"
#include "lists/record_details.h"

// How long a game's leave waits after its process has ended. Launchers commonly quit a few seconds
// before the game's own window opens; a game that starts within this time joins before the
// launcher leaves.
inline constexpr DWORD kGameHandOffGraceMs = 15000;

enum class AutoAction { None, Join, Leave };

// One game process as the policy follows it.
struct AutoGame {
    DWORD processId = 0;
    std::string fileName;  // for the log lines that name it
    std::string profile;   // "": the lists beside the program
    RecordOwner Owner() const { return {OwnerKind::Profile, profile}; }
};

class AutoBoostPolicy {
public:
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The state files of an earlier boost have been worked through; the machine is not boosted.
    void OnStartupRestoreFinished();

    void OnGameStarted(const AutoGame& game);
    // Starts the grace period (anew, when one runs); the window calls OnGraceElapsed when it has passed.
    void OnGameEnded(DWORD processId);
    void OnGraceElapsed();
    // A game that has ended waits for the grace period to pass before it leaves.
    bool InGracePeriod() const;

    // automatic: started because NextAction said so, rather than by the user.
    void OnRunStarted(RunKind kind, bool automatic);
    void OnRunFinished(RunKind kind);

    AutoAction NextAction() const;
    // Join: the game to join next; the coordinator calls Joined once its boost has started.
    const AutoGame& NextJoin() const;
    void Joined(DWORD processId);
    // Leave: the games whose grace has passed, in the order they ended; they are forgotten.
    std::vector<AutoGame> TakeLeaves();
    // Games the session counts now (joined, not yet left).
    std::size_t GamesIn() const;
    // Those games, in the order they started.
    std::vector<AutoGame> GamesInSession() const;

private:
    enum class Stage {
        Waiting,  // runs, not joined yet
        In,       // joined
        Out,      // runs, but a restore by hand took it out of the session
        Ended,    // joined and ended: leaves once the grace has passed
        Due,      // its grace has passed: leaves next
    };
    struct Game {
        AutoGame game;
        Stage stage = Stage::Waiting;
    };
    const Game* First(Stage stage) const;
    static bool CountsInSession(const Game& game);

    bool m_enabled = false;
    bool m_ready = false;
    bool m_runBusy = false;
    RunKind m_runKind = RunKind::Restore;
    std::vector<Game> m_games;  // in the order they started, then ended
};
