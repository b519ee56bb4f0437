// Launching a program as the desktop user. This program runs elevated, so a program it started
// itself would run as administrator too: one the user ran normally must not come back with more
// rights, and a path someone else wrote into a state file must gain none. Programs are therefore
// started only by the desktop's own shell; when it cannot be reached, nothing is started.
#include <string>

#include "app/desktop_shell.h"
#include "app/file_services.h"
#include "app/growing_text.h"
#include "engine/win32_system_control.h"

namespace {

// The program starts in this program's current folder, as it would as our own child.
std::string CurrentFolder() {
    return ReadGrowingText([](char* buffer, DWORD capacity) { return ::GetCurrentDirectoryA(capacity, buffer); });
}

class DesktopShellLauncher final : public IProgramLauncher {
public:
    explicit DesktopShellLauncher(DWORD waitMs) : m_shell(waitMs) {}
    bool Reached() const { return m_shell.Reached(); }

    bool Launch(const std::string& path) override {
        // Checked first: the desktop's shell would answer a missing file with an error box of its own.
        return IsExistingFile(path) && m_shell.Open(path, CurrentFolder());
    }

private:
    DesktopShell m_shell;
};

}  // namespace

std::unique_ptr<IProgramLauncher> Win32SystemControl::ReachDesktopLauncher(DWORD waitMs) {
    auto launcher = std::make_unique<DesktopShellLauncher>(waitMs);
    if (!launcher->Reached()) return nullptr;
    return launcher;
}
