/*
 * Keeps each watched game with its stage in one vector and works out from them what the automatic
 * boost does next. Reports move a game along: Joined takes it from Waiting to In, OnGameEnded from
 * In to Ended, and OnClock, through CheckGrace, from Ended to Due. TakeLeaves then removes Due
 * games, and a user's restore turns the games still kept to Out. NextAction only reads the stages
 * and the flags set by SetEnabled, OnStartupRestoreFinished and the run reports.
 */
#include "autoboost/auto_boost_policy.h"

#include <algorithm>

GraceCheck CheckGrace(const std::vector<std::uint64_t>& endedAt, std::uint64_t now, std::uint64_t graceMs) {
    GraceCheck check;
    for (std::size_t game = 0; game < endedAt.size(); ++game) {
        // Example: a game ended at 1000 with the 15000 ms grace is due at 16000. At now 16000 it
        // is due; at 15999 it instead offers 16000 as nextDue, and the earliest such time is kept.
        const std::uint64_t due = endedAt[game] + graceMs;
        if (due <= now) {
            check.due.push_back(game);
        } else if (!check.nextDue || due < *check.nextDue) {
            check.nextDue = due;
        }
    }
    return check;
}

void AutoBoostPolicy::SetEnabled(bool enabled) {
    m_enabled = enabled;
    // Off: the session is the user's to undo, and the games are no longer watched.
    if (!enabled) m_games.clear();
}

void AutoBoostPolicy::OnStartupRestoreFinished() {
    m_ready = true;
}

void AutoBoostPolicy::OnGameStarted(const AutoGame& game) {
    if (!m_enabled) return;
    m_games.push_back({game, Stage::Waiting});
}

bool AutoBoostPolicy::OnGameEnded(DWORD processId, std::uint64_t now) {
    const auto found = std::find_if(m_games.begin(), m_games.end(), [&](const Game& game) {
        // Ended and Due entries are skipped, so if a new process reuses the id of a game still in
        // its grace, only the newer entry matches.
        return game.game.processId == processId && (game.stage != Stage::Ended && game.stage != Stage::Due);
    });
    if (found == m_games.end()) return false;
    // A Waiting or Out game never counted in the session, so it is dropped without a grace.
    if (found->stage != Stage::In) {
        m_games.erase(found);  // never in the session: nothing to leave
        return false;
    }
    Game ended = *found;
    ended.stage = Stage::Ended;
    ended.endedAt = now;
    // Moving the entry to the end keeps the ended games in the order they ended, which is the
    // order TakeLeaves returns them in.
    m_games.erase(found);
    m_games.push_back(std::move(ended));
    return true;
}

std::optional<std::uint64_t> AutoBoostPolicy::OnClock(std::uint64_t now) {
    // The pointers stay valid because m_games is not changed until the marks below are made; index
    // i in check.due names waiting[i].
    std::vector<Game*> waiting;
    std::vector<std::uint64_t> endedAt;
    for (Game& game : m_games) {
        if (game.stage != Stage::Ended) continue;
        waiting.push_back(&game);
        endedAt.push_back(game.endedAt);
    }
    const GraceCheck check = CheckGrace(endedAt, now);
    for (const std::size_t due : check.due) waiting[due]->stage = Stage::Due;
    return check.nextDue;
}

void AutoBoostPolicy::OnRunStarted(RunKind kind, bool automatic) {
    m_runBusy = true;
    m_runKind = kind;
    // Boosts and automatic restores leave the stages as they are.
    if (kind != RunKind::Restore || automatic) return;
    // The user's restore ends the session: the games that run hold until another one starts, and
    // those that ended have nothing left to leave.
    m_games.erase(
        std::remove_if(m_games.begin(), m_games.end(),
                       [](const Game& game) { return game.stage == Stage::Ended || game.stage == Stage::Due; }),
        m_games.end());
    // Waiting games become Out too, so nothing joins again until OnGameStarted adds a new entry.
    for (Game& game : m_games) game.stage = Stage::Out;
}

void AutoBoostPolicy::OnRunFinished(RunKind kind) {
    // A finish of another kind than the run that started leaves the busy flag set.
    if (m_runBusy && kind == m_runKind) m_runBusy = false;
}

AutoAction AutoBoostPolicy::NextAction() const {
    if (!m_enabled || !m_ready || m_runBusy) return AutoAction::None;
    // Joins come before leaves, so a successor started within the grace joins before its
    // predecessor leaves.
    if (First(Stage::Waiting)) return AutoAction::Join;
    if (First(Stage::Due)) return AutoAction::Leave;
    return AutoAction::None;
}

const AutoGame& AutoBoostPolicy::NextJoin() const {
    // With no game waiting, a default game with process id 0 is returned; the static keeps the
    // reference valid.
    static const AutoGame kNone;
    const Game* waiting = First(Stage::Waiting);
    return waiting ? waiting->game : kNone;
}

void AutoBoostPolicy::Joined(DWORD processId) {
    for (Game& game : m_games) {
        if (game.game.processId == processId && game.stage == Stage::Waiting) {
            game.stage = Stage::In;
            return;
        }
    }
}

std::vector<AutoGame> AutoBoostPolicy::TakeLeaves() {
    std::vector<AutoGame> leaving;
    for (const Game& game : m_games) {
        if (game.stage == Stage::Due) leaving.push_back(game.game);
    }
    m_games.erase(
        std::remove_if(m_games.begin(), m_games.end(), [](const Game& game) { return game.stage == Stage::Due; }),
        m_games.end());
    return leaving;
}

bool AutoBoostPolicy::CountsInSession(const Game& game) {
    return game.stage == Stage::In || game.stage == Stage::Ended || game.stage == Stage::Due;
}

std::size_t AutoBoostPolicy::GamesIn() const {
    return static_cast<std::size_t>(std::count_if(m_games.begin(), m_games.end(), CountsInSession));
}

std::vector<AutoGame> AutoBoostPolicy::GamesInSession() const {
    std::vector<AutoGame> games;
    for (const Game& game : m_games) {
        if (CountsInSession(game)) games.push_back(game.game);
    }
    return games;
}

const AutoBoostPolicy::Game* AutoBoostPolicy::First(Stage stage) const {
    const auto found =
        std::find_if(m_games.begin(), m_games.end(), [&](const Game& game) { return game.stage == stage; });
    return found == m_games.end() ? nullptr : &*found;
}
