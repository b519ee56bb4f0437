#include "runs/run_host.h"

#include "engine/boost_plan.h"
#include "engine/boost_summary.h"
#include "engine/log_texts.h"
#include "runs/state_record_count.h"

namespace {
constexpr const char* kMessageWindowClass = "TarveloRunHost";

constexpr UINT_PTR kGraceTimer = 1;

HWND CreateMessageWindow(WNDPROC procedure) {
    const HINSTANCE module = ::GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kMessageWindowClass;
    ::RegisterClassA(&windowClass);  // fails harmlessly when a host before this one registered it
    return ::CreateWindowExA(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
}
}  // namespace

RunHost::RunHost(ISystemControl& system, IRunWindow& window)
    : m_system(system),
      m_window(window),
      m_messages(CreateMessageWindow(MessageProc)),
      m_runs(*this),
      m_autoBoost(system, m_runs),
      m_workers(system, window) {
    ::SetWindowLongPtrA(m_messages.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

RunHost::~RunHost() {
    Stop();
    ::SetWindowLongPtrA(m_messages.get(), GWLP_USERDATA, 0);
}

// The state files of a boost never restored are worked through before anything else, on the
// restore worker, so that the window answers while the restore waits for services still stopping.
void RunHost::Start(const std::string& folder, const std::string& settingsPath, const std::string& tmpIniPath) {
    m_folder = folder;
    m_workers.Prepare(folder, settingsPath, m_messages.get(), WM_RUNFINISHED);
    m_autoBoost.Prepare(folder, tmpIniPath, m_messages.get(), WM_GAMEPROCESSENDED);
    m_commandLine = std::make_unique<CommandLineRequests>(m_system, m_window, m_runs, folder, m_messages.get(),
                                                          WM_COMMANDLINEREQUEST);
    // Without the pipe the program works as before; tarvelo-cli says it finds none. A request before
    // the start-up restore has ended is refused with its reason.
    m_commandLine->Start();
    if (!m_runs.BeginStartup().started) OnStartupFinished();
}

void RunHost::Stop() {
    ::KillTimer(m_messages.get(), kGraceTimer);
    m_autoBoost.Stop();
    m_commandLine.reset();  // its clients are told nothing more
    m_workers.StopRestoreCheck();
}

void RunHost::StartPreview(const std::string& profile) {
    if (m_previewSlot.IsRunning()) return;  // the preview under way answers this request too
    m_previewProfile = profile;
    m_previewSlot.Start(PreviewThreadProc, this);
}

DWORD WINAPI RunHost::PreviewThreadProc(LPVOID parameter) {
    auto* host = static_cast<RunHost*>(parameter);
    std::optional<Profile> profile;
    if (!host->m_previewProfile.empty()) {
        profile = FindProfile(host->m_folder, host->m_previewProfile);
        if (!profile) {
            LogText(host->m_window, log_key::kNoSuchProfile, {host->m_previewProfile});
            return 0;
        }
    }
    BoostLists lists;
    const BoostPlan plan = PlanBoost(host->m_system, lists, host->m_folder, profile ? &*profile : nullptr);
    LogBoostPlan(host->m_system, host->m_window, plan, profile ? profile->name : std::string());
    return 0;
}

StateRecordCounts RunHost::CountStateRecords() {
    return ::CountStateRecords(m_folder);
}

void RunHost::StartGraceTimer(DWORD delayMs) {
    ::SetTimer(m_messages.get(), kGraceTimer, delayMs, nullptr);
}

void RunHost::StopGraceTimer() {
    ::KillTimer(m_messages.get(), kGraceTimer);
}

// The end of a run arrives after all its lines, once its thread has freed its slot. The automatic
// boost follows the start-up restore, so a game found running boosts no earlier.
void RunHost::OnRunFinished(RunKind kind, RunEnd end) {
    m_runs.RunEnded(kind, end);
    if (!m_startupFinished) {
        OnStartupFinished();
    } else if (kind == RunKind::Boost) {
        m_window.ShowBoostSummary(m_window.LookupText(log_key::kSummaryTitle),
                                  SummaryText(m_workers.LastBoostSummary(), m_window));
    }
    if (kind == RunKind::Restore) m_workers.StartRestoreCheck();
}

void RunHost::OnStartupFinished() {
    m_startupFinished = true;
    m_autoBoost.Resume();
    m_window.OnStartupFinished();
}

LRESULT CALLBACK RunHost::MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<RunHost*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (host && host->OnMessage(message, wParam, lParam)) return 0;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool RunHost::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RUNFINISHED: OnRunFinished(static_cast<RunKind>(wParam), static_cast<RunEnd>(lParam)); return true;
    case WM_GAMEPROCESSENDED: m_autoBoost.OnProcessEnded(static_cast<DWORD>(wParam)); return true;
    case WM_COMMANDLINEREQUEST:
        if (m_commandLine) m_commandLine->OnRequestPosted();
        return true;
    case WM_TIMER:
        if (wParam != kGraceTimer) return false;
        m_runs.GraceElapsed();
        return true;
    default: return false;
    }
}
