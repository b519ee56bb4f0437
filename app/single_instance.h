#pragma once
// The one copy of the program per machine, whoever is signed in: two users of one PC must never
// work on one set of state files at once. Only an elevated copy can claim it, so that no program of
// a user can take the name first and keep every start (and the restore of a crashed boost) out.
//
// Where the system has private namespaces, the claim is a mutex in one whose boundary is the
// Administrators group and whose own security admits only administrators and SYSTEM. Elsewhere
// (Wine has none) it is a mutex in the global namespace that names the Administrators group as its
// owner; one of that name with any other owner was made by someone else and is passed over for the
// next name of a short row, so a squatter holds no start hostage, and copies of the program still
// exclude each other. A copy holds the claim by owning its mutex, so a waiting copy learns when the
// running one ends, however it ends.
#include <string>
#include <vector>

#include "app/handles.h"

enum class InstanceClaim {
    Claimed,            // this copy is the one that runs
    HeldByAnotherCopy,  // an elevated copy of this machine runs, in this session or another
    Unprotected,        // nothing could be claimed: this copy runs as if it were alone
};

class SingleInstance {
public:
    // name: the instance's name, without namespace. Call with administrator rights only.
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    InstanceClaim Claim() const { return m_claim; }
    bool InPrivateNamespace() const { return m_namespace != nullptr; }

    // When another copy holds the claim: waits until that copy ends, dispatching this thread's
    // messages meanwhile, then claims. True once claimed (or when already claimed); false when the
    // thread is asked to quit first.
    bool WaitAndClaim();

private:
    void ClaimFirstFreeName();
    // Another name of the row that a running copy owns: its handle (heldIndex gets its place), or null.
    unique_handle FindHeldName(std::size_t except, std::size_t& heldIndex) const;

    HANDLE m_namespace = nullptr;      // the private namespace, open for the whole run
    std::vector<std::string> m_names;  // the mutex names tried, in order
    unique_handle m_mutex;             // owned by this thread when claimed; the other copy's when held
    std::size_t m_index = 0;           // m_mutex's place in m_names
    InstanceClaim m_claim = InstanceClaim::Unprotected;
};

// What a start of the program does, from what it finds.
enum class StartAction {
    Run,                    // the one copy: run, restore at start-up, show the icon
    ShowRunningCopy,        // ask this session's running copy to show its window, then end
    WaitForOtherUsersCopy,  // tell the user another user's copy runs, wait without icon, take over
    RefuseWithoutRights,    // say administrator rights are needed, then end
};

// administratorRights: the Administrators group is enabled in this process's token. claim: what
// the single instance said (not asked without the rights). copyWindowHere: a running copy's window
// is in this session.
StartAction DecideStart(bool administratorRights, InstanceClaim claim, bool copyWindowHere);
