#include "engine/boost_session.h"

#include <algorithm>

#include "lists/list_syntax.h"

ChangeKey ChangeKeyOf(ChangeKind kind, std::string_view subject) {
    return {kind, LowerCase(subject)};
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
        const auto held = m_records.find(wanted);
        if (held != m_records.end()) {
            held->second.wantedBy.insert(owner);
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

std::vector<ChangeKey> BoostSession::Leave(const RecordOwner& owner) {
    const auto member = m_members.find(owner);
    if (member == m_members.end() || owner.kind == OwnerKind::Manual) return {};
    if (--member->second.games > 0) return {};
    // What the leaving game spared stays as it is: nobody makes that change again now.
    m_members.erase(member);
    for (auto& [key, held] : m_records) held.wantedBy.erase(owner);
    std::vector<ChangeKey> undo;
    if (GamesRunning()) {
        // The machine-wide plan is the session's, whoever switched it: it holds until the last game.
        undo = TakeRecords([](const ChangeKey& key, const HeldRecord& held) {
            return held.owner.kind == OwnerKind::Profile && held.wantedBy.empty() &&
                   key.kind != ChangeKind::SwitchPowerPlan;
        });
    } else {
        // Only the user's boost may be left: it keeps its own records and the games' that it wants too.
        undo = TakeRecords([](const ChangeKey&, const HeldRecord& held) {
            return held.owner.kind != OwnerKind::Manual && held.wantedBy.empty();
        });
    }
    EndIfEmpty();
    return undo;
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

std::vector<ChangeKey> BoostSession::TakeRecords(bool (*undo)(const ChangeKey&, const HeldRecord&)) {
    std::vector<ChangeKey> taken;
    for (auto held = m_records.begin(); held != m_records.end();) {
        if (undo(held->first, held->second)) {
            taken.push_back(held->first);
            held = m_records.erase(held);
        } else {
            ++held;
        }
    }
    return taken;
}

// Once nobody is in and nothing is held, the next joiner starts a new session.
void BoostSession::EndIfEmpty() {
    if (!m_members.empty() || !m_records.empty()) return;
    m_memoryStepDone = false;
    m_settingsOwner.clear();
    m_joins = 0;
}
