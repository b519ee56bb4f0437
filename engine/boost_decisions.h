#pragma once
// What a boost decides for each service and process it meets, in one place: the phases act on
// these decisions and the preview lists them, so a preview names exactly what the next boost
// changes and records. Deciding reads the system (subject texts, a priority class) but changes
// nothing.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/subject_reader.h"
#include "engine/system_control.h"
#include "lists/list_files.h"

enum class Verdict {
    Untouched,  // no list names it, or it cannot be changed safely
    Change,     // the boost changes it and records Decision::record
    Spared,     // a list names it, but an exclusion (or being a game) spares it
    Gone,       // it ended, or its id passed to another program, after the snapshot
    Refused,    // it still runs, but Windows does not let this program change it
};

struct Decision {
    Verdict verdict = Verdict::Untouched;
    std::string record;  // the state-file line of a change
    // Indexes into the deciding list and its exclusion list (SubjectTexts::kNoEntry when none).
    std::size_t listedEntry = SubjectTexts::kNoEntry;
    std::size_t exclusionEntry = SubjectTexts::kNoEntry;
    // A raise's process, opened once: its class was read on this handle and is set on it.
    std::unique_ptr<IProcessPriority> opened;
};

// The game lists as matching uses them, or none when the boost treats no program as a game.
class GamePatterns {
public:
    explicit GamePatterns(const GameLists* games);
    bool Match(SubjectTexts& subjects) const;

private:
    bool m_active;
    EntryList m_listed;
    EntryList m_excluded;
};

// Stop a service the services list names and its exclusion list does not. The record is its name.
class ServiceDecider {
public:
    explicit ServiceDecider(const BoostLists& lists);
    Decision Decide(const ServiceInfo& service, SubjectTexts& subjects) const;
    // Whether the exclusion list names it, listed or not: what a joiner of a session spares.
    bool Excludes(SubjectTexts& subjects) const;

private:
    EntryList m_listed;
    EntryList m_excluded;
};

// Whether a boost may end a process of this session: one of the desktop user's own session, the one
// this program runs in, or of session 0, which holds services and the updaters that run as SYSTEM
// (no signed-in user's desktop: ending them is what the shipped process list is for). Every other
// signed-in user has a session of their own (Fast User Switching, Remote Desktop) and keeps its
// programs; a session that cannot be read is not known to be the user's.
bool IsDesktopSessionProcess(std::optional<DWORD> processSession, DWORD desktopSession);

// End a program the process list names and its exclusion list does not. The record is its path.
// Only programs of the desktop user's session; never this program's own process nor one Windows
// marks critical; with games, never a game.
class EndingDecider {
public:
    EndingDecider(ISystemControl& system, const BoostLists& lists, const GameLists* games = nullptr);
    Decision Decide(const ProcessInfo& process, SubjectTexts& subjects) const;
    // Whether the exclusion list names it, listed or not (it may have been ended and run no more).
    bool Excludes(SubjectTexts& subjects) const;
    // Whether the lists would end a program that runs no more (a record of an ended one): the
    // process list names it, and neither its exclusion list nor, with games, the games do.
    bool WouldEnd(SubjectTexts& subjects) const;

private:
    ISystemControl& m_system;
    EntryList m_listed;
    EntryList m_excluded;
    GamePatterns m_games;
    DWORD m_ownId;
    DWORD m_desktopSession;
};

// The game whose start set a boost off; a boost the user starts has none. Such a boost raises
// that game's process, but no other game the high-priority list does not name (each game that runs
// joins with a boost of its own), unless the game's profile says RaiseGame=0: such a game's
// anti-cheat refuses a raised class, so it keeps its class even when the high-priority list names it.
struct OwnGame {
    DWORD processId = 0;  // 0: none
    bool raise = true;
};

// Raise a program the high-priority list names, and the boost's own game, to the high class.
// The record is the priority line with its class now, read on a handle that still holds the program
// matched (Decision::opened); one whose class cannot be read, or that runs at realtime, is left alone.
class RaiseDecider {
public:
    RaiseDecider(ISystemControl& system, const BoostLists& lists, OwnGame game = {});
    Decision Decide(const ProcessInfo& process, SubjectTexts& subjects) const;

private:
    ISystemControl& m_system;
    EntryList m_listed;
    OwnGame m_game;
};
