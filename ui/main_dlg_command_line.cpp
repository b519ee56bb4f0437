// The main dialog's part in tarvelo-cli's requests and the two tray items that go with them: the
// preview of a boost in the log panel, and the history file opened in the user's editor.
#include <windows.h>

#include "app/desktop_shell.h"
#include "app/paths.h"
#include "engine/boost_plan.h"
#include "engine/win32_system_control.h"
#include "lists/state_files.h"
#include "ui/main_dlg.h"

namespace {

std::string RecordCount(const std::string& folder, const char* stateFile) {
    return std::to_string(ReadStateLines(JoinPath(folder, stateFile)).size());
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

}  // namespace

DWORD WINAPI PreviewThreadProc(LPVOID dialog) {
    static_cast<CMainDlg*>(dialog)->RunPreview();
    return 0;
}

void CMainDlg::StartCommandLine() {
    m_commandLine = std::make_unique<CCommandLineRequests>(m_hWnd, GetModuleFolder());
    m_commandLine->Start();  // without it the program works as before; tarvelo-cli says it finds none
}

// On the preview worker, with a system layer of its own: the boost's may be in use by a run.
void CMainDlg::RunPreview() {
    Win32SystemControl system;
    BoostLists lists;
    LogBoostPlan(*this, PlanBoost(system, lists, GetModuleFolder()));
    FitLogColumn();
}

void CMainDlg::StartPreview() {
    m_previewSlot.Start(PreviewThreadProc, this);  // a preview already under way answers this click too
}

void CMainDlg::OpenHistoryFile() {
    DesktopShell().Open(m_history.Path());  // in the user's own editor, unelevated; a failure is not reported
}

// A request of tarvelo-cli, on the window's thread: decided as a click on the buttons would be.
void CMainDlg::OnCommandLineRequest(std::unique_ptr<CommandLineRequest> request) {
    RunStream& stream = *request->stream;
    const bool running = m_boostSlot.IsRunning() || m_restoreSlot.IsRunning();
    switch (request->verb) {
    case PipeVerb::Status: {
        const std::string folder = GetModuleFolder();
        const char* run = m_boostSlot.IsRunning() ? "boosting" : m_restoreSlot.IsRunning() ? "restoring" : "idle";
        stream.Add({ReplyTag::Status, {"run", run}});
        stream.Add({ReplyTag::Status, {"boosted", YesNo(m_nid.hIcon == m_boostedIcon)}});
        stream.Add({ReplyTag::Status, {"services_recorded", RecordCount(folder, kServicesStoppedFile)}});
        stream.Add({ReplyTag::Status, {"programs_recorded", RecordCount(folder, kProcessStoppedFile)}});
        stream.Add({ReplyTag::Status, {"priorities_recorded", RecordCount(folder, kRaisedPriorityFile)}});
        stream.Add({ReplyTag::Status, {"auto_boost", YesNo(m_autoBoost.IsEnabled())}});
        stream.Finish(PipeResult::Done);
        return;
    }
    case PipeVerb::Boost:
        if (running) return stream.Finish(PipeResult::Refused, "a boost or restore is running");
        if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_BOOST))) {
            return stream.Finish(PipeResult::Refused, "already boosted: restore first");
        }
        // Followed before the run starts, so the client gets every row of it.
        m_commandLine->Follow(RunKind::Boost, request->stream);
        if (StartBoost(BoostCause::User, false)) {
            m_autoBoost.OnRunStarted(RunKind::Boost, false);
        } else {
            m_commandLine->FinishRuns(RunKind::Boost, PipeResult::Refused);
        }
        return;
    case PipeVerb::Restore:
        if (running) return stream.Finish(PipeResult::Refused, "a boost or restore is running");
        if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_RESTORE))) {
            return stream.Finish(PipeResult::Refused, "nothing to restore");
        }
        m_commandLine->Follow(RunKind::Restore, request->stream);
        if (StartRestore(false)) {
            m_autoBoost.OnRunStarted(RunKind::Restore, false);
        } else {
            m_commandLine->FinishRuns(RunKind::Restore, PipeResult::Refused);
        }
        return;
    case PipeVerb::Preview: break;  // answered on the client's thread
    }
    stream.Finish(PipeResult::BadRequest);
}

// A run's end, for the clients that follow it: a restore that kept records says so.
void CMainDlg::FinishCommandLineRuns(RunKind kind) {
    if (!m_commandLine) return;
    const bool kept = kind == RunKind::Restore && !m_lastRestoreDone.load();
    m_commandLine->FinishRuns(kind, kept ? PipeResult::RecordsKept : PipeResult::Done);
}
