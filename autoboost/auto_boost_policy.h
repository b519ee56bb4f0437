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
// - a game's leave waits for a grace period after its own end, whatever other games do meanwhile:
//   a launcher that hands over to the game it starts, or a game that restarts itself, has its
//   successor joined before it leaves, so what both want stays in place;
// - a restore the user made takes the games that run out of the session, until another game
//   process starts;
// - nothing starts while a boost or restore runs, before the start-up restore has finished, or
//   while the switch is off. Turning the switch off hands the session to the user: no game leaves.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_types.h"
#include "lists/record_details.h"

// How long a game's leave waits after its process has ended. Launchers commonly quit a few seconds
// before the game's own window opens; a game that starts within this time joins before the
// launcher leaves.
inline constexpr DWORD kGameHandOffGraceMs = 15000;

// Which games that have ended are due to leave at now: those whose grace has passed since their
// own end (endedAt, milliseconds on a clock that only goes forward), and when the earliest grace
// still running passes.
struct GraceCheck {
    std::vector<std::size_t> due;          // indexes into endedAt
    std::optional<std::uint64_t> nextDue;  // none: no other grace runs
};
GraceCheck CheckGrace(const std::vector<std::uint64_t>& endedAt, std::uint64_t now,
                      std::uint64_t graceMs = kGameHandOffGraceMs);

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
    // The game's process ended at now. True when the game is in the session: its grace starts, and
    // it leaves once the grace has passed.
    bool OnGameEnded(DWORD processId, std::uint64_t now);
    // The clock reads now: the games whose grace has passed leave next. Returns when the next grace
    // still running passes, for the window's one timer; none when no game waits.
    std::optional<std::uint64_t> OnClock(std::uint64_t now);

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
        Ended,    // joined and ended: leaves once its grace has passed
        Due,      // its grace has passed: leaves next
    };
    struct Game {
        AutoGame game;
        Stage stage = Stage::Waiting;
        std::uint64_t endedAt = 0;  // Ended: when its process ended
    };
    const Game* First(Stage stage) const;
    static bool CountsInSession(const Game& game);

    bool m_enabled = false;
    bool m_ready = false;
    bool m_runBusy = false;
    RunKind m_runKind = RunKind::Restore;
    std::vector<Game> m_games;  // in the order they started, then ended
};
