#include "engine/boost_decisions.h"

#include "lists/state_files.h"

GamePatterns::GamePatterns(const GameLists* games)
    : m_active(games != nullptr),
      m_listed(games ? LowerCasedPatterns(games->games, kProgramEntryFields) : EntryList{}),
      m_excluded(games ? LowerCasedPatterns(games->exclusion, kProgramEntryFields) : EntryList{}) {}

bool GamePatterns::Match(SubjectTexts& subjects) const {
    return m_active && subjects.MatchesAny(m_listed) && !subjects.MatchesAny(m_excluded);
}

ServiceDecider::ServiceDecider(const BoostLists& lists)
    : m_listed(LowerCasedPatterns(lists.services, kServiceEntryFields)),
      m_excluded(LowerCasedPatterns(lists.servicesExclusion, kServiceEntryFields)) {}

Decision ServiceDecider::Decide(const ServiceInfo& service, SubjectTexts& subjects) const {
    Decision decision;
    decision.listedEntry = subjects.FirstMatch(m_listed);
    if (decision.listedEntry == SubjectTexts::kNoEntry) return decision;
    decision.exclusionEntry = subjects.FirstMatch(m_excluded);
    if (decision.exclusionEntry != SubjectTexts::kNoEntry) {
        decision.verdict = Verdict::Spared;
        return decision;
    }
    decision.verdict = Verdict::Change;
    decision.record = service.name;
    return decision;
}

bool ServiceDecider::Excludes(SubjectTexts& subjects) const {
    return subjects.MatchesAny(m_excluded);
}

bool IsDesktopSessionProcess(std::optional<DWORD> processSession, DWORD desktopSession) {
    constexpr DWORD kServicesSession = 0;
    return processSession && (*processSession == desktopSession || *processSession == kServicesSession);
}

EndingDecider::EndingDecider(ISystemControl& system, const BoostLists& lists, const GameLists* games)
    : m_system(system),
      m_listed(LowerCasedPatterns(lists.processes, kProgramEntryFields)),
      m_excluded(LowerCasedPatterns(lists.processExclusion, kProgramEntryFields)),
      m_games(games),
      m_ownId(system.CurrentProcessId()),
      m_desktopSession(system.CurrentSessionId()) {}

Decision EndingDecider::Decide(const ProcessInfo& process, SubjectTexts& subjects) const {
    Decision decision;
    decision.listedEntry = subjects.FirstMatch(m_listed);
    if (decision.listedEntry == SubjectTexts::kNoEntry) return decision;
    // Another user's programs are theirs: the preview does not list them either.
    if (!IsDesktopSessionProcess(m_system.ProcessSessionId(process.id), m_desktopSession)) return Decision{};
    decision.exclusionEntry = subjects.FirstMatch(m_excluded);
    // The boost a game set off must not end that game: its end would set off a restore that
    // starts it again, and so on for ever.
    if (decision.exclusionEntry != SubjectTexts::kNoEntry || m_games.Match(subjects)) {
        decision.verdict = Verdict::Spared;
        return decision;
    }
    // Without its path a program could never be launched again. Ending our own process would
    // cut the boost's records short; ending a critical one halts the machine.
    const std::string& path = subjects.Text(program_subject::kPath);
    if (path.empty() || process.id == m_ownId || m_system.IsProcessCritical(process.id)) return decision;
    decision.verdict = Verdict::Change;
    decision.record = path;
    return decision;
}

bool EndingDecider::Excludes(SubjectTexts& subjects) const {
    return subjects.MatchesAny(m_excluded);
}

bool EndingDecider::WouldEnd(SubjectTexts& subjects) const {
    return subjects.MatchesAny(m_listed) && !Excludes(subjects) && !m_games.Match(subjects);
}

RaiseDecider::RaiseDecider(ISystemControl& system, const BoostLists& lists, OwnGame game)
    : m_system(system), m_listed(LowerCasedPatterns(lists.highPriority, kProgramEntryFields)), m_game(game) {}

Decision RaiseDecider::Decide(const ProcessInfo& process, SubjectTexts& subjects) const {
    Decision decision;
    decision.listedEntry = subjects.FirstMatch(m_listed);
    const bool listed = decision.listedEntry != SubjectTexts::kNoEntry;
    // The game watch holds the game's process open while it runs, so its id names no other program.
    const bool ownGame = m_game.processId != 0 && process.id == m_game.processId;
    if (ownGame ? !m_game.raise : !listed) return Decision{};
    // Without its path a program's former class could never be given back.
    const std::string& path = subjects.Text(program_subject::kPath);
    if (path.empty()) return decision;
    decision.opened = m_system.OpenProcessPriority(process.id);
    if (!decision.opened) {
        // Either it has ended, or Windows refuses the right to set its class (a protected process,
        // or one an anti-cheat driver guards) while still letting its path be read: a process that
        // still runs the program matched refused.
        decision.verdict = m_system.ProcessImagePath(process.id) == path ? Verdict::Refused : Verdict::Gone;
        return decision;
    }
    if (decision.opened->ImagePath() != path) {
        decision.opened.reset();
        decision.verdict = Verdict::Gone;
        return decision;
    }
    const DWORD formerClass = decision.opened->PriorityClass();
    // Realtime is the one class above high: "raising" it would lower it, and a restore gives
    // back no class a user without administrator rights could not set.
    if (formerClass == 0 || formerClass == REALTIME_PRIORITY_CLASS) return decision;
    decision.verdict = Verdict::Change;
    decision.record = PriorityStateLine(path, static_cast<long>(formerClass));
    return decision;
}
