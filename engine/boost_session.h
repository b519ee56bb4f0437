#pragma once
// One boosted session shared by everyone who wants the machine boosted: the games that run (each
// through its profile) and the user's own boost. Pure bookkeeping: the caller works out what each
// profile would change and spare, makes the changes this type asks for, and reports the records it
// wrote. The rules:
// - a change is recorded once: a joiner applies only what no record holds yet, so the original
//   state written down by the first is never overwritten by a later one;
// - a joiner's exclusions win: a game's record the joiner spares is undone at once, and nobody
//   makes that change again while the joiner runs;
// - when a game leaves, what no remaining game still wants is undone; the last game's leave
//   undoes every game record and every record kept from an earlier run, except what the user's
//   own boost (when there is one) wants;
// - the user's own records are undone only by the user's restore;
// - the memory step runs once per session, and the machine-wide settings (memory share, power
//   plan) are those of the first joiner, for the whole session.
// A game that hands over to another within the grace is the other joining before it leaves: the
// caller defers each leave by the grace.
#include <compare>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lists/record_details.h"

// SwitchPowerPlan: the machine's one plan switch, its subject "".
enum class ChangeKind { StopService, EndProgram, RaiseProgram, SwitchPowerPlan };

// What a record changed: the service's name or the program's path, lower-cased (ChangeKeyOf) so
// that one service or program is one key.
struct ChangeKey {
    ChangeKind kind = ChangeKind::StopService;
    std::string subject;
    auto operator<=>(const ChangeKey&) const = default;
    bool operator==(const ChangeKey&) const = default;
};

// The key of a change to subject, whatever the case of its letters.
ChangeKey ChangeKeyOf(ChangeKind kind, std::string_view subject);

// What one joiner's lists say about the machine now: the changes they would make (whether or not
// a record holds them already) and the held records their exclusions spare.
struct SessionWish {
    std::set<ChangeKey> wants;
    std::set<ChangeKey> spares;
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
    // One game of the profile has ended (after the hand-off grace): the records to undo now.
    std::vector<ChangeKey> Leave(const RecordOwner& owner);
    // The user's restore: every record, whoever made it. The session ends.
    std::vector<ChangeKey> RestoreAll();

    bool Active() const { return !m_members.empty() || !m_records.empty(); }
    // Someone is in: a game's profile or the user's boost.
    bool Held() const { return !m_members.empty(); }
    bool GamesRunning() const;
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
    std::vector<ChangeKey> TakeRecords(bool (*undo)(const ChangeKey&, const HeldRecord&));
    void EndIfEmpty();

    std::map<ChangeKey, HeldRecord> m_records;
    std::map<RecordOwner, Member> m_members;
    std::size_t m_joins = 0;
    bool m_memoryStepDone = false;
    std::vector<RecordOwner> m_settingsOwner;  // zero or one
};
