// Launching a program as the desktop user. This program runs elevated, so a program it started
// itself would run as administrator too: one the user ran normally must not come back with more
// rights, and a path someone else wrote into a state file must gain none. Programs are therefore
// started as children of the desktop's own shell process, which gives them the shell's token (the
// user's own, unelevated rights), or by the shell itself for what cannot start that way; when the
// shell cannot be reached, nothing is started.
#include <optional>
#include <string>
#include <vector>

#include "app/desktop_shell.h"
#include "app/file_services.h"
#include "app/growing_text.h"
#include "app/handles.h"
#include "engine/win32_system_control.h"

namespace {

// The program starts in this program's current folder, as it would as our own child.
std::string CurrentFolder() {
    return ReadGrowingText([](char* buffer, DWORD capacity) { return ::GetCurrentDirectoryA(capacity, buffer); });
}

// An attribute list for CreateProcess that names another process as the parent: the child takes
// that process's token, so it runs with the parent's rights and not with ours.
class ParentProcessAttribute {
public:
    explicit ParentProcessAttribute(HANDLE parent) : m_parent(parent) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);  // fails by design: it only tells the size
        m_buffer.resize(size);
        if (size == 0 || !::InitializeProcThreadAttributeList(List(), 1, 0, &size)) return;
        m_initialized = true;
        // The list keeps the address of m_parent, which lives as long as the list.
        m_ready = ::UpdateProcThreadAttribute(List(), 0, PROC_THREAD_ATTRIBUTE_PARENT_PROCESS, &m_parent,
                                              sizeof(m_parent), nullptr, nullptr) != FALSE;
    }
    ~ParentProcessAttribute() {
        if (m_initialized) ::DeleteProcThreadAttributeList(List());
    }
    ParentProcessAttribute(const ParentProcessAttribute&) = delete;
    ParentProcessAttribute& operator=(const ParentProcessAttribute&) = delete;

    bool Ready() const { return m_ready; }
    LPPROC_THREAD_ATTRIBUTE_LIST List() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data()); }

private:
    HANDLE m_parent;
    std::vector<char> m_buffer;
    bool m_initialized = false;
    bool m_ready = false;
};

class DesktopShellLauncher final : public IProgramLauncher {
public:
    explicit DesktopShellLauncher(DWORD waitMs) : m_shell(waitMs) {
        if (!m_shell.Reached() || m_shell.ProcessId() == 0) return;
        m_shellProcess.reset(::OpenProcess(PROCESS_CREATE_PROCESS, FALSE, m_shell.ProcessId()));
        if (m_shellProcess) m_parent.emplace(m_shellProcess.get());
    }
    bool Reached() const { return m_shell.Reached(); }

    // A child of the shell's process costs a process creation; the shell's own start costs a round
    // trip to the shell and its look-up of the file's type besides. The shell also starts what
    // CreateProcess refuses, such as a program that asks for administrator rights: for that one
    // it shows the consent prompt, as if the user had started it.
    bool Launch(const std::string& path) override {
        // Checked first: the desktop's shell would answer a missing file with an error box of its own.
        if (!IsExistingFile(path)) return false;
        const std::string folder = CurrentFolder();
        return StartAsShellChild(path, folder) || m_shell.Open(path, folder);
    }

private:
    bool StartAsShellChild(const std::string& path, const std::string& folder) {
        if (!m_parent || !m_parent->Ready()) return false;
        STARTUPINFOEXA startup{};
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
        startup.StartupInfo.wShowWindow = SW_SHOWNORMAL;
        startup.lpAttributeList = m_parent->List();
        std::string commandLine = "\"" + path + "\"";
        PROCESS_INFORMATION started{};
        if (!::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                              EXTENDED_STARTUPINFO_PRESENT | CREATE_DEFAULT_ERROR_MODE, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &started)) {
            return false;
        }
        const unique_handle process(started.hProcess);
        const unique_handle thread(started.hThread);
        return true;
    }

    DesktopShell m_shell;
    unique_handle m_shellProcess;
    std::optional<ParentProcessAttribute> m_parent;  // after the handle it names, so it goes first
};

}  // namespace

std::unique_ptr<IProgramLauncher> Win32SystemControl::ReachDesktopLauncher(DWORD waitMs) {
    auto launcher = std::make_unique<DesktopShellLauncher>(waitMs);
    if (!launcher->Reached()) return nullptr;
    return launcher;
}
