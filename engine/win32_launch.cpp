// Launching a program as the desktop user. This program runs elevated, so a program it started
// itself would run as administrator too: one the user ran normally must not come back with more
// rights, and a path someone else wrote into a state file must gain none. Programs are therefore
// started by the desktop's own shell, with its ShellExecute: the program is then the shell's own
// child, with the shell's token, environment and profile, as if the user had started it. When the
// shell cannot be reached, nothing is started.
//
// No other route is kept. A process created with the shell named as its parent would show a parent
// that did not create it (a pattern endpoint-protection rules report as parent-process spoofing),
// and it would take this program's environment, which under over-the-shoulder elevation is the
// administrator's profile.
#include <string>

#include "app/desktop_shell.h"
#include "app/file_services.h"
#include "app/growing_text.h"
#include "engine/win32_system_control.h"

namespace {

// Programs start in this program's current folder, as they would as our own children.
std::string CurrentFolder() {
    return ReadGrowingText([](char* buffer, DWORD capacity) { return ::GetCurrentDirectoryA(capacity, buffer); });
}

class DesktopShellLauncher final : public IProgramLauncher {
public:
    explicit DesktopShellLauncher(DWORD waitMs) : m_shell(waitMs), m_folder(CurrentFolder()) {}
    bool Reached() const { return m_shell.Reached(); }

    // A program that asks for administrator rights gets the consent prompt, as if the user had
    // started it.
    LaunchResult Launch(const std::string& path) override {
        // Checked first: the desktop's shell would answer a missing file with an error box of its own.
        if (!IsExistingFile(path)) return LaunchResult::Refused;
        switch (m_shell.OpenTelling(path, m_folder)) {
        case DesktopShell::Answer::Opened: return LaunchResult::Launched;
        case DesktopShell::Answer::Refused: return LaunchResult::Refused;
        case DesktopShell::Answer::Gone: break;
        }
        return LaunchResult::ShellLost;
    }

private:
    DesktopShell m_shell;  // found once for every launch of the run
    std::string m_folder;
};

}  // namespace

std::unique_ptr<IProgramLauncher> Win32SystemControl::ReachDesktopLauncher(DWORD waitMs) {
    auto launcher = std::make_unique<DesktopShellLauncher>(waitMs);
    if (!launcher->Reached()) return nullptr;
    return launcher;
}
