#include "engine/boost_session.h"

#include <algorithm>

#include "lists/list_syntax.h"

ChangeKey ChangeKeyOf(ChangeKind kind, std::string_view subject) {
    return {kind, LowerCase(subject)};
}

ChangeKey RaiseKeyOf(std::string_view path, std::uint32_t processId, std::uint64_t startTime) {
    return {ChangeKind::RaiseProgram, LowerCase(path), processId, startTime};
}

ChangeKey RaiseKeyOf(std::string_view path, const std::optional<RecordDetails>& details) {
    return details ? RaiseKeyOf(path, details->processId, details->startTime) : RaiseKeyOf(path, 0, 0);
}

ChangeKey ProgramWideKey(const ChangeKey& raise) {
    return {raise.kind, raise.subject};
}

bool HoldsChange(const std::set<ChangeKey>& held, const ChangeKey& key) {
    return held.count(key) > 0 || (key.kind == ChangeKind::RaiseProgram && held.count(ProgramWideKey(key)) > 0);
}

BoostSession::HeldRecord* BoostSession::FindHeld(const ChangeKey& key) {
    auto held = m_records.find(key);
    if (held == m_records.end() && key.kind == ChangeKind::RaiseProgram) held = m_records.find(ProgramWideKey(key));
    return held == m_records.end() ? nullptr : &held->second;
}

template <typename Take>
std::vector<ChangeKey> BoostSession::TakeRecords(Take take) {
    std::vector<ChangeKey> taken;
    for (auto held = m_records.begin(); held != m_records.end();) {
        if (take(held->first, held->second)) {
            taken.push_back(held->first);
            held = m_records.erase(held);
        } else {
            ++held;
        }
    }
    return taken;
}

void BoostSession::Adopt(const ChangeKey& key, const RecordOwner& owner) {
    m_records.emplace(key, HeldRecord{owner, {}});
}

JoinStep BoostSession::Join(const RecordOwner& owner, const SessionWish& wish) {
    JoinStep step;
    auto [member, isNew] = m_members.try_emplace(owner);
    if (isNew) member->second.order = m_joins++;
    ++member->second.games;
    member->second.spares.insert(wish.spares.begin(), wish.spares.end());

    for (const ChangeKey& spared : wish.spares) {
        const auto held = m_records.find(spared);
        // The user's own records are theirs to undo; a game's profile does not reach them.
        if (held == m_records.end() || held->second.owner.kind == OwnerKind::Manual) continue;
        step.undoNow.push_back(spared);
        m_records.erase(held);
    }
    for (const ChangeKey& wanted : wish.wants) {
        if (HeldRecord* held = FindHeld(wanted)) {
            held->wantedBy.insert(owner);
        } else if (!SparedByMember(wanted)) {
            step.apply.push_back(wanted);
        }
    }
    step.memoryStep = !m_memoryStepDone;
    m_memoryStepDone = true;
    step.setsMachineSettings = m_settingsOwner.empty();
    if (step.setsMachineSettings) m_settingsOwner.push_back(owner);
    return step;
}

void BoostSession::Recorded(const ChangeKey& key, const RecordOwner& owner) {
    auto [held, isNew] = m_records.try_emplace(key, HeldRecord{owner, {}});
    held->second.wantedBy.insert(owner);
}

void BoostSession::Undone(const ChangeKey& key) {
    m_records.erase(key);
    EndIfEmpty();
}

LeaveStep BoostSession::Leave(const RecordOwner& owner, std::uint32_t gameProcess) {
    const auto member = m_members.find(owner);
    if (member == m_members.end() || owner.kind == OwnerKind::Manual) return {};
    LeaveStep step;
    // The game's raise of itself goes even when another game of its profile runs, or wants that
    // program raised too: the process it was made on has ended. Another joiner's raise of it (the
    // user's, another profile's) stays that joiner's.
    if (gameProcess != 0) {
        step.ended = TakeRecords([&](const ChangeKey& key, const HeldRecord& held) {
            return key.kind == ChangeKind::RaiseProgram && key.processId == gameProcess && held.owner == owner;
        });
    }
    if (--member->second.games > 0) return step;
    // What the leaving game spared stays as it is: nobody makes that change again now.
    m_members.erase(member);
    for (auto& [key, held] : m_records) held.wantedBy.erase(owner);
    if (GamesRunning()) {
        // The machine-wide plan is the session's, whoever switched it: it holds until the last game.
        step.undo = TakeRecords([](const ChangeKey& key, const HeldRecord& held) {
            return held.owner.kind == OwnerKind::Profile && held.wantedBy.empty() &&
                   key.kind != ChangeKind::SwitchPowerPlan;
        });
    } else {
        // Only the user's boost may be left: it keeps its own records and the games' that it wants too.
        step.undo = TakeRecords([](const ChangeKey&, const HeldRecord& held) {
            return held.owner.kind != OwnerKind::Manual && held.wantedBy.empty();
        });
    }
    EndIfEmpty();
    return step;
}

std::vector<ChangeKey> BoostSession::RestoreAll() {
    std::vector<ChangeKey> undo = TakeRecords([](const ChangeKey&, const HeldRecord&) { return true; });
    m_members.clear();
    EndIfEmpty();
    return undo;
}

bool BoostSession::GamesRunning() const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [](const auto& member) { return member.first.kind == OwnerKind::Profile; });
}

std::set<ChangeKey> BoostSession::HeldChanges() const {
    std::set<ChangeKey> held;
    for (const auto& record : m_records) held.insert(record.first);
    return held;
}

const RecordOwner* BoostSession::OwnerOf(const ChangeKey& key) const {
    const auto held = m_records.find(key);
    return held == m_records.end() ? nullptr : &held->second.owner;
}

std::vector<RecordOwner> BoostSession::Members() const {
    std::vector<std::pair<std::size_t, RecordOwner>> ordered;
    for (const auto& [owner, member] : m_members) ordered.emplace_back(member.order, owner);
    std::sort(ordered.begin(), ordered.end());
    std::vector<RecordOwner> members;
    for (auto& entry : ordered) members.push_back(std::move(entry.second));
    return members;
}

bool BoostSession::SparedByMember(const ChangeKey& key) const {
    return std::any_of(m_members.begin(), m_members.end(),
                       [&](const auto& member) { return member.second.spares.count(key) > 0; });
}

// Once nobody is in and nothing is held, the next joiner starts a new session.
void BoostSession::EndIfEmpty() {
    if (!m_members.empty() || !m_records.empty()) return;
    m_memoryStepDone = false;
    m_settingsOwner.clear();
    m_joins = 0;
}
