#pragma once
// The one owner of boost and restore runs. It knows whether a run is working, whether the machine
// is boosted and what the state files still hold; it decides for every source of a request
// whether a run starts, and tells the window what to offer and which tray picture to show. It
// also drives the automatic boost: the game watch's reports come here, and the policy's answer
// starts runs like any other source.
//
// A caller without a window of its own (the command line) asks with RunSource::CommandLine and
// reads the refusal, takes Status for a snapshot, and follows a run's lines and end as an
// IRunObserver.
//
// Everything here happens on the window's thread. The runs themselves work on worker threads,
// which the host starts; the host reports each run's end with RunEnded only once the worker has
// let go of everything, so a request that arrives after that is never turned away because the
// old run was still finishing.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "autoboost/auto_boost_policy.h"
#include "engine/boost_session.h"
#include "engine/log_sink.h"
#include "engine/run_types.h"

// Who asks for a run.
enum class RunSource {
    BoostButton,
    RestoreButton,
    TrayMenu,
    StartupRestore,  // the state files of an earlier boost, worked through at every start
    AutoBoost,       // a game started, or games ended
    CommandLine,
};

// What is working right now.
enum class RunActivity {
    StartingUp,      // before the start-up restore has begun
    StartupRestore,  // the start-up restore works
    Idle,
    Boosting,
    Restoring,
};

// Why a request did not start a run.
enum class RunRefusal {
    None,
    StartupRestoreRunning,
    BoostRunning,
    RestoreRunning,
    AlreadyBoosted,    // restore first: a second boost would record its own changes as the state
    NothingToRestore,  // no boost to undo and no record left in the state files
    NoWorker,          // the worker thread could not be made
    NotThisSource,     // the start-up restore's source asks only once, at start
};

struct RunDecision {
    bool started = false;
    RunRefusal refusal = RunRefusal::None;
};

// The records each state file still holds (lines not yet restored).
struct StateRecordCounts {
    std::size_t services = 0;
    std::size_t programs = 0;
    std::size_t priorities = 0;
    // Programs ended for another user of this PC: their records wait for that user's next start,
    // and a restore here does not take them.
    std::size_t othersPrograms = 0;
    std::size_t powerPlan = 0;  // a power plan to set back: on its own reason enough to offer Restore
    bool Any() const { return services + programs + priorities + powerPlan > 0; }
    bool operator==(const StateRecordCounts&) const = default;
};

enum class TrayPicture { Starting, Normal, Boosted };

// What the window shows.
struct RunView {
    bool boostOffered = false;    // the Boost button and menu item
    bool restoreOffered = false;  // the Restore button and menu item
    TrayPicture trayPicture = TrayPicture::Starting;
    bool autoBoostChecked = false;
    bool operator==(const RunView&) const = default;
};

// A snapshot for callers that do not show the window (the command line).
struct RunStatus {
    RunActivity activity = RunActivity::StartingUp;
    bool boosted = false;  // the last run was a boost and no restore has undone it
    StateRecordCounts records;
    bool autoBoost = false;
    std::vector<AutoGame> games;       // the games in the boosted session, in the order they started
    std::vector<RecordOwner> holders;  // who holds the boost: the games' profiles, the user's own boost
};

// Hears of every run the coordinator starts: its log lines as the window shows them, and its end.
class IRunObserver {
public:
    virtual void OnRunStarted(RunKind kind, RunSource source) = 0;
    virtual void OnRunLogLine(const std::string& line) = 0;
    virtual void OnRunEnded(RunKind kind, RunEnd end) = 0;

protected:
    ~IRunObserver() = default;
};

// What the coordinator acts through: the window, its worker threads and its timer, and the boosted
// session the workers keep (boost_session.h), which it touches only while no run works.
class IRunHost : public ILogSink {
public:
    // Start a worker; false when no thread could be made. A boost joins the session: a game's as
    // its profile ("": the lists beside the program), raising the game's process game, the user's
    // as theirs. A restore undoes the changes in only, or the whole session when only is null.
    virtual bool StartBoostWorker(BoostCause cause, const std::string& profile, DWORD game) = 0;
    virtual bool StartRestoreWorker(const std::set<ChangeKey>* only) = 0;
    // Someone holds the boost: a game's profile or the user. Read after every run.
    virtual bool SessionHeld() = 0;
    // Who holds it, in the order they joined; read with SessionHeld.
    virtual std::vector<RecordOwner> SessionMembers() = 0;
    // One game of owner's profile leaves the session, its process game having ended: the changes
    // to undo now. The records of its raise of itself go at once, without a run.
    virtual std::set<ChangeKey> LeaveSession(const RecordOwner& owner, DWORD game) = 0;
    // The records the state files hold now; read after every run.
    virtual StateRecordCounts CountStateRecords() = 0;
    // Show the offers and the tray picture.
    virtual void ShowRunView(const RunView& view) = 0;
    // The window's one timer for the games' grace: call GraceElapsed once delayMs has passed; a
    // second call sets the wait anew.
    virtual void StartGraceTimer(DWORD delayMs) = 0;
    virtual void StopGraceTimer() = 0;
    // Milliseconds on a clock that only goes forward (GetTickCount64): when games end, and when
    // their grace passes.
    virtual std::uint64_t TickCount() = 0;

protected:
    ~IRunHost() = default;
};

class RunCoordinator {
public:
    explicit RunCoordinator(IRunHost& host) : m_host(host) {}
    RunCoordinator(const RunCoordinator&) = delete;
    RunCoordinator& operator=(const RunCoordinator&) = delete;

    // The window's first view: nothing offered, the starting picture.
    RunView View() const;
    RunStatus Status() const;

    // The start-up restore; asked once, before anything else can start.
    RunDecision BeginStartup();
    // profile: the profile whose lists the boost works from ("": the lists beside the program).
    RunDecision RequestBoost(RunSource source, const std::string& profile = {});
    RunDecision RequestRestore(RunSource source);
    // The worker of the run that was started last has ended and freed its thread.
    void RunEnded(RunKind kind, RunEnd end);
    // A line the window has shown while a run works (or announcing one).
    void RunLogLine(const std::string& line);

    // The automatic boost: its switch (set only by the switch's owner, runs/auto_boost_switch.h), and
    // the game watch's reports. Each game joins the session with its profile; once the grace has
    // passed after its own end, it leaves, and what no one in the session still wants is restored.
    void SetAutoBoost(bool on);
    bool AutoBoost() const { return m_policy.IsEnabled(); }
    // alsoNamedBy: the profiles that name the game too, later by name than the one it takes.
    void GameStarted(const AutoGame& game, const std::vector<std::string>& alsoNamedBy = {});
    void GameEnded(const AutoGame& game);
    // The grace timer set for the earliest grace still running has fired.
    void GraceElapsed();

    void AddObserver(IRunObserver& observer);
    void RemoveObserver(IRunObserver& observer);

private:
    // A game's join and leave: a join is refused only while something works, a leave undoes only.
    struct AutoRun {
        bool join = false;
        std::string profile;
        const std::set<ChangeKey>* only = nullptr;
        DWORD game = 0;  // a join's game process
    };
    RunDecision Start(RunKind kind, RunSource source, BoostCause cause);
    RunDecision Start(RunKind kind, RunSource source, BoostCause cause, const AutoRun& autoRun);
    RunRefusal Refusal(RunKind kind) const;
    void LogJoin(const AutoGame& game);
    void ReadSession(bool startup);
    // Marks the games whose grace has passed at now, and sets the timer for the next grace to pass.
    void CheckGrace(std::uint64_t now);
    std::set<ChangeKey> Leave(const std::vector<AutoGame>& leaving);
    void ActOnAutoBoost();
    void Show();
    std::vector<IRunObserver*> Observers() const;

    IRunHost& m_host;
    AutoBoostPolicy m_policy;
    RunActivity m_activity = RunActivity::StartingUp;
    bool m_boosted = false;
    StateRecordCounts m_records;
    std::vector<RecordOwner> m_holders;
    std::vector<IRunObserver*> m_observers;
};
