#pragma once
// One boosted session shared by everyone who wants the machine boosted: the games that run (each
// through its profile) and the user's own boost. Pure bookkeeping: the caller works out what each
// profile would change and spare, makes the changes this type asks for, and reports the records it
// wrote. The rules:
// - a change is recorded once: a joiner applies only what no record holds yet, so the original
//   state written down by the first is never overwritten by a later one;
// - a joiner's exclusions win: a game's record the joiner spares is undone at once, and nobody
//   makes that change again while the joiner runs;
// - a raise is the raising game's: each game's boost raises its own process, each process is a
//   record of its own, and when a game leaves, the record of its own raise goes with it (its
//   process has ended: there is no class to give back), whoever else still runs;
// - when a game leaves, what no remaining game still wants is undone; the last game's leave
//   undoes every game record and every record kept from an earlier run, except what the user's
//   own boost (when there is one) wants;
// - the user's own records are undone only by the user's restore;
// - the memory step runs once per session, and the machine-wide settings (memory share, power
//   plan) are those of the first joiner, for the whole session.
// A game that hands over to another within the grace is the other joining before it leaves: the
// caller defers each game's leave by the grace after that game's end.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lists/record_details.h"

// SwitchPowerPlan: the machine's one plan switch, its subject "".
enum class ChangeKind { StopService, EndProgram, RaiseProgram, SwitchPowerPlan };

// What a record changed: the service's name or the program's path, lower-cased (ChangeKeyOf) so
// that one service or program is one key. A raise is of one process of the program (its id and
// start time, as the record's details name them): a program may run as several processes, and a
// program started again is a new process, each raised on its own. A raise recorded without its
// process (by an older version) has neither, and stands for every process of the program, as the
// restore treats it.
struct ChangeKey {
    ChangeKind kind = ChangeKind::StopService;
    std::string subject;
    std::uint32_t processId = 0;
    std::uint64_t startTime = 0;
    auto operator<=>(const ChangeKey&) const = default;
    bool operator==(const ChangeKey&) const = default;
};

// The key of a change to subject, whatever the case of its letters.
ChangeKey ChangeKeyOf(ChangeKind kind, std::string_view subject);
// The key of a raise of the process processId of the program at path, started at startTime.
ChangeKey RaiseKeyOf(std::string_view path, std::uint32_t processId, std::uint64_t startTime);
// The key of the raise a priority record of path holds, by the process its details name (none: a
// record without details, which stands for every process of the program).
ChangeKey RaiseKeyOf(std::string_view path, const std::optional<RecordDetails>& details);
// The key of a raise recorded without its process: the one that stands for every process of the
// program raise names.
ChangeKey ProgramWideKey(const ChangeKey& raise);
// Whether held holds key, or for a raise the record that stands for every process of its program.
bool HoldsChange(const std::set<ChangeKey>& held, const ChangeKey& key);

// What one joiner's lists say about the machine now: the changes they would make (whether or not
// a record holds them already) and the held records their exclusions spare.
struct SessionWish {
    std::set<ChangeKey> wants;
    std::set<ChangeKey> spares;
};

// What a game's leave asks of the caller.
struct LeaveStep {
    std::vector<ChangeKey> undo;   // undo these now (a restore of these changes alone)
    std::vector<ChangeKey> ended;  // the game's own raise: its process has ended, so the record only goes
};

struct JoinStep {
    std::vector<ChangeKey> apply;      // make and record these, owned by the joiner
    std::vector<ChangeKey> undoNow;    // records the joiner spares: undo them now
    bool memoryStep = false;           // the session's one memory step is this joiner's
    bool setsMachineSettings = false;  // the joiner's memory share and power plan hold for the session
};

class BoostSession {
public:
    // A record found on disk (kept by an earlier restore, or the state files of an earlier run).
    void Adopt(const ChangeKey& key, const RecordOwner& owner);
    // A game (through its profile) or the user's boost joins. A profile that is already in joins
    // once more (another game of it) and leaves when its last game has left.
    JoinStep Join(const RecordOwner& owner, const SessionWish& wish);
    // The caller has made and recorded a change for owner.
    void Recorded(const ChangeKey& key, const RecordOwner& owner);
    // The caller has undone a record (or found nothing left to undo).
    void Undone(const ChangeKey& key);
    // One game of the profile has ended (after the hand-off grace); gameProcess is its process (0:
    // not known). The session forgets the records the step names.
    LeaveStep Leave(const RecordOwner& owner, std::uint32_t gameProcess = 0);
    // The user's restore: every record, whoever made it. The session ends.
    std::vector<ChangeKey> RestoreAll();

    bool Active() const { return !m_members.empty() || !m_records.empty(); }
    // Someone is in: a game's profile or the user's boost.
    bool Held() const { return !m_members.empty(); }
    bool GamesRunning() const;
    // Exactly this record (MatchSessionToStateFiles compares the records on disk one by one).
    bool Holds(const ChangeKey& key) const { return m_records.count(key) > 0; }
    // The changes records hold now.
    std::set<ChangeKey> HeldChanges() const;
    std::size_t Records() const { return m_records.size(); }
    const RecordOwner* OwnerOf(const ChangeKey& key) const;
    // The joiner whose machine-wide settings hold; null before anyone joined.
    const RecordOwner* MachineSettingsOwner() const {
        return m_settingsOwner.empty() ? nullptr : &m_settingsOwner.front();
    }
    // Everyone in the session now, in order of joining.
    std::vector<RecordOwner> Members() const;

private:
    struct HeldRecord {
        RecordOwner owner;
        std::set<RecordOwner> wantedBy;  // the members whose lists would make this change
    };
    struct Member {
        std::size_t games = 0;
        std::size_t order = 0;
        std::set<ChangeKey> spares;
    };

    bool SparedByMember(const ChangeKey& key) const;
    // The record that holds key: its own, or for a raise the one of every process of its program.
    HeldRecord* FindHeld(const ChangeKey& key);
    template <typename Take>
    std::vector<ChangeKey> TakeRecords(Take take);
    void EndIfEmpty();

    std::map<ChangeKey, HeldRecord> m_records;
    std::map<RecordOwner, Member> m_members;
    std::size_t m_joins = 0;
    bool m_memoryStepDone = false;
    std::vector<RecordOwner> m_settingsOwner;  // zero or one
};
