#include "autoboost/game_watch.h"

#include "engine/process_phases.h"
#include "app/paths.h"
#include "lists/list_files.h"

namespace {

// Enough to tell a game's start from its window, and to wait for its end.
constexpr DWORD kWatchAccess = PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;
// Forgotten all at once when there are this many: only the cost of looking again.
constexpr std::size_t kMostRememberedNonGames = 4096;

std::uint64_t CreationTime(HANDLE process) {
    FILETIME creation{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    if (!::GetProcessTimes(process, &creation, &exit, &kernel, &user)) return 0;
    return (static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
}

}  // namespace

CGameWatch* CGameWatch::s_running = nullptr;

CGameWatch::CGameWatch(ISystemControl& system, IGameEvents& events) : m_system(system), m_events(events) {}

CGameWatch::~CGameWatch() {
    Stop();
}

bool CGameWatch::Start(const std::string& folder, HWND window, UINT endedMessage) {
    if (m_hook || s_running) return false;
    m_folder = folder;
    m_window = window;
    m_endedMessage = endedMessage;
    // Every program with a user interface creates a top-level window at its start, hidden ones
    // included; under Wine, creation is also the only window event another process receives.
    m_hook.reset(::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, OnWindowEvent, 0, 0,
                                   WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
    if (!m_hook) return false;
    s_running = this;

    std::set<DWORD> owners;
    ::EnumWindows(
        [](HWND existing, LPARAM found) -> BOOL {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(existing, &processId);
            reinterpret_cast<std::set<DWORD>*>(found)->insert(processId);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&owners));
    GameLists lists;
    LoadGameLists(lists, m_folder, m_lists);
    const std::vector<Profile> profiles = LoadProfileGames(m_folder, m_lists);
    for (DWORD processId : owners) LookAt(processId, &lists, &profiles);
    return true;
}

void CGameWatch::Stop() {
    m_hook.reset();
    if (s_running == this) s_running = nullptr;
    m_games.clear();
    m_notGames.clear();
    m_lists = ListFileCache();
}

void CGameWatch::OnProcessEnded(DWORD processId) {
    const auto found = m_games.find(processId);
    if (found == m_games.end()) return;
    // A report posted before a Stop may arrive after a new Start: only a process that has
    // really ended counts.
    if (::WaitForSingleObject(found->second->process.get(), 0) != WAIT_OBJECT_0) return;
    const AutoGame game = found->second->game;
    m_games.erase(found);
    m_events.OnGameEnded(game);
}

void CALLBACK CGameWatch::OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (!s_running || !window || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    // A child window belongs to a program that already has a top-level one.
    if (::GetAncestor(window, GA_ROOT) != window) return;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    s_running->LookAt(processId, nullptr, nullptr);
}

void CALLBACK CGameWatch::OnWaitFinished(void* target, BOOLEAN) {
    const auto* report = static_cast<const WaitTarget*>(target);
    ::PostMessageA(report->window, report->message, report->processId, 0);
}

void CGameWatch::LookAt(DWORD processId, const GameLists* lists, const std::vector<Profile>* profiles) {
    if (processId == 0 || processId == ::GetCurrentProcessId() || m_games.count(processId)) return;
    unique_handle process(::OpenProcess(kWatchAccess, FALSE, processId));
    if (!process) return;  // a game whose end could not be learnt would keep the machine boosted
    const auto key = std::make_pair(processId, CreationTime(process.get()));
    if (m_notGames.count(key)) return;

    GameLists freshLists;
    std::vector<Profile> freshProfiles;
    if (!lists) {
        LoadGameLists(freshLists, m_folder, m_lists);  // looked at afresh: an edit counts from the next program
        freshProfiles = LoadProfileGames(m_folder, m_lists);
        lists = &freshLists;
        profiles = &freshProfiles;
    }
    // Read by id: the open handle holds the process, so the id cannot pass to another meanwhile.
    const std::string path = m_system.ProcessImagePath(processId);
    const ProcessInfo info{processId, FileNameFromPath(path), path};
    const GameProfileChoice choice = path.empty() ? GameProfileChoice{} : ChooseGame(m_system, *lists, *profiles, info);
    if (!choice.isGame) {
        if (m_notGames.size() >= kMostRememberedNonGames) m_notGames.clear();
        m_notGames.insert(key);
        return;
    }

    auto game = std::make_unique<Game>();
    game->game = {processId, info.fileName, choice.profile ? choice.profile->name : std::string()};
    game->target = std::make_unique<WaitTarget>(WaitTarget{m_window, m_endedMessage, processId});
    HANDLE wait = nullptr;
    if (!::RegisterWaitForSingleObject(&wait, process.get(), OnWaitFinished, game->target.get(), INFINITE,
                                       WT_EXECUTEONLYONCE)) {
        return;  // the same: no end, no boost
    }
    game->process = std::move(process);
    game->wait.reset(wait);
    const AutoGame started = game->game;
    m_games.emplace(processId, std::move(game));
    std::vector<std::string> alsoNamedBy;
    for (const Profile* other : choice.alsoNamedBy) alsoNamedBy.push_back(other->name);
    m_events.OnGameStarted(started, alsoNamedBy);
}
