// The main dialog's part in tarvelo-cli's requests and the two tray items that go with them: the
// preview of a boost in the log panel, and the history file opened in the user's editor.
#include <windows.h>

#include "app/desktop_shell.h"
#include "app/paths.h"
#include "app/program_accounts.h"
#include "engine/boost_plan.h"
#include "engine/win32_system_control.h"
#include "ui/main_window/main_dlg.h"

namespace {

const char* ActivityText(RunActivity activity) {
    switch (activity) {
    case RunActivity::StartingUp:
    case RunActivity::StartupRestore: return "starting";
    case RunActivity::Idle: return "idle";
    case RunActivity::Boosting: return "boosting";
    case RunActivity::Restoring: return "restoring";
    }
    return "";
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
    m_runs.AddObserver(*m_commandLine);
    m_commandLine->Start();  // without it the program works as before; tarvelo-cli says it finds none
}

// On the preview worker, with a system layer of its own: the boost's may be in use by a run.
void CMainDlg::RunPreview() {
    Win32SystemControl system;
    BoostLists lists;
    LogBoostPlan(*this, PlanBoost(system, lists, GetModuleFolder()));
}

void CMainDlg::StartPreview() {
    m_previewSlot.Start(PreviewThreadProc, this);  // a preview already under way answers this click too
}

void CMainDlg::OpenHistoryFile() {
    DesktopShell().Open(m_history.Path());  // in the user's own editor, unelevated; a failure is not reported
}

// A request of tarvelo-cli, on the window's thread: the run coordinator decides it as it decides a
// click, and gives the status.
void CMainDlg::OnCommandLineRequest(std::unique_ptr<CommandLineRequest> request) {
    RunStream& stream = *request->stream;
    switch (request->verb) {
    case PipeVerb::Status: {
        const RunStatus status = m_runs.Status();
        stream.Add({ReplyTag::Status, {"run", ActivityText(status.activity)}});
        stream.Add({ReplyTag::Status, {"boosted", YesNo(status.boosted)}});
        stream.Add({ReplyTag::Status, {"services_recorded", std::to_string(status.records.services)}});
        stream.Add({ReplyTag::Status, {"programs_recorded", std::to_string(status.records.programs)}});
        stream.Add({ReplyTag::Status, {"priorities_recorded", std::to_string(status.records.priorities)}});
        // Programs ended for another user of this PC wait for that user: no restore here takes them.
        stream.Add(
            {ReplyTag::Status, {"other_users_programs_recorded", std::to_string(status.records.othersPrograms)}});
        stream.Add({ReplyTag::Status, {"auto_boost", YesNo(status.autoBoost)}});
        // Whose administrator rights the program runs with, beside who sits at the desktop.
        const ProgramAccounts accounts = ReadProgramAccounts();
        stream.Add({ReplyTag::Status, {"program_user", accounts.token.name}});
        stream.Add({ReplyTag::Status, {"desktop_user", accounts.desktop.name}});
        stream.Add({ReplyTag::Status, {"elevation", AccountSplitText(accounts.split)}});
        stream.Finish(PipeResult::Done);
        return;
    }
    case PipeVerb::Boost:
    case PipeVerb::Restore: {
        const RunKind kind = request->verb == PipeVerb::Boost ? RunKind::Boost : RunKind::Restore;
        const RunDecision decision = kind == RunKind::Boost ? m_runs.RequestBoost(RunSource::CommandLine)
                                                            : m_runs.RequestRestore(RunSource::CommandLine);
        // The run's rows are posted to this thread by its worker: none has come yet.
        if (decision.started) {
            m_commandLine->Follow(kind, request->stream);
        } else {
            stream.Finish(PipeResult::Refused, RefusalText(decision.refusal));
        }
        return;
    }
    case PipeVerb::Preview: break;  // answered on the client's thread
    }
    stream.Finish(PipeResult::BadRequest);
}
