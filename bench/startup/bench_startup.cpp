// Start-up figures of tray programs, measured side by side in one run under the same conditions:
// time from CreateProcess to the program's icon appearing in the notification area, committed
// private memory when the icon appears and again once the start-up work after it is over, and the
// executable's size. (Idle processor time is measured by run.sh from the Linux side, since Wine's
// GetProcessTimes for another process is not reliable.)
//
//   bench_startup.exe RUNS NAME=EXE [NAME=EXE ...]
//
// Each program runs RUNS times, the programs taking turns; medians are printed, and the first
// program's figures as ratios to each of the others.
//
// A program with a Settings.ini beside it is Tarvelo: the benchmark points its update check at a
// local HTTP server of its own that publishes the program's own version (so the check finds it up
// to date and offers nothing), and takes the second memory figure after that check is over: the
// server has answered and the process is back to the fewest threads it had since it started.
// Other programs are sampled after the settle time.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/version_info.h"
#include "tests/online/local_http_server.h"

namespace {
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kSettleMs = 2000;               // the least time after the icon before the second sample
constexpr DWORD kUpdateCheckTimeoutMs = 30000;  // for the answer, and again for the threads to end
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kUpdateInfoUrlKey = "UpdateInfoUrl";

struct Program {
    std::string name;
    std::string exe;
    std::vector<double> startMs;
    std::vector<double> privateKbAtIcon;
    std::vector<double> privateKb;
    unsigned long long exeBytes = 0;
    std::string updateInfoPath;  // the server's path for this program's check; empty: it makes none
};

double Now() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    ::QueryPerformanceCounter(&counter);
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Under Wine without a desktop shell the notification area is a window of its own whose icons are
// child windows, one per icon; the benchmark counts them.
constexpr const char* kWineTrayClass = "__winex11_standalone_tray";
constexpr const char* kWineTrayIconClass = "__winex11_tray_icon";

int TrayIconCount() {
    const HWND tray = ::FindWindowA(kWineTrayClass, nullptr);
    if (!tray) return 0;
    int count = 0;
    ::EnumChildWindows(
        tray,
        [](HWND child, LPARAM counter) -> BOOL {
            char className[64] = {};
            ::GetClassNameA(child, className, sizeof(className));
            if (::IsWindowVisible(child) && lstrcmpA(className, kWineTrayIconClass) == 0) {
                ++*reinterpret_cast<int*>(counter);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

struct Running {
    unique_handle process;
    DWORD id = 0;
};

Running Launch(const std::string& exe) {
    std::string folder = exe.substr(0, exe.find_last_of("\\/"));
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::string commandLine = "\"" + exe + "\"";
    Running running;
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &info)) {
        return running;
    }
    ::CloseHandle(info.hThread);
    running.process.reset(info.hProcess);
    running.id = info.dwProcessId;
    return running;
}

int ThreadCount(DWORD processId) {
    unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == processId) ++count;
    }
    return count;
}

void NoteFewestThreads(const Running& running, int& fewestThreads) {
    const int threads = ThreadCount(running.id);
    if (threads > 0) fewestThreads = std::min(fewestThreads, threads);
}

// Polls (this benchmark, not the programs) for one more tray icon than before, noting now and then
// the fewest threads the process had meanwhile (rarely: a thread snapshot is a trip to the server).
bool WaitForIcon(int before, const Running& running, int& fewestThreads) {
    constexpr int kPollsPerThreadCount = 25;
    const double deadline = Now() + kStartTimeoutMs;
    for (int poll = 0; Now() < deadline; ++poll) {
        if (TrayIconCount() > before) return true;
        if (poll % kPollsPerThreadCount == 0) NoteFewestThreads(running, fewestThreads);
        ::Sleep(1);
    }
    return false;
}

// Committed private memory. PagefileUsage is that figure on Windows (PrivateUsage repeats it), and
// the one Wine fills in.
double PrivateKb(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(process, &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage) / 1024.0;
}

// Waits until the program's update check is over: the server has answered one more request than
// it had before the start, and the process has no more threads than the fewest seen since then
// (the check's own thread and any the download started have ended). False on a timeout.
bool WaitForUpdateCheck(const Running& running, const LocalHttpServer& server, int requestsBefore, int& fewestThreads) {
    double deadline = Now() + kUpdateCheckTimeoutMs;
    while (server.RequestCount() <= requestsBefore) {
        if (Now() > deadline) return false;
        NoteFewestThreads(running, fewestThreads);
        ::Sleep(10);
    }
    deadline = Now() + kUpdateCheckTimeoutMs;
    while (ThreadCount(running.id) > fewestThreads) {
        if (Now() > deadline) return false;
        ::Sleep(10);
    }
    return true;
}

// Removes every tray icon of the process's windows (ids 0 to 255), then ends it: the benchmark needs
// the tray as it was for the next start.
void End(Running& running) {
    struct Search {
        DWORD id;
        std::vector<HWND> windows;
    } search{running.id, {}};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == s->id) s->windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.windows) {
        for (UINT id = 0; id < 256; ++id) {
            NOTIFYICONDATAA icon = {};
            icon.cbSize = sizeof(icon);
            icon.hWnd = window;
            icon.uID = id;
            ::Shell_NotifyIconA(NIM_DELETE, &icon);
        }
    }
    ::TerminateProcess(running.process.get(), 0);
    ::WaitForSingleObject(running.process.get(), INFINITE);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

unsigned long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Points the update check of the program at the server, which then publishes the program's own
// version at a path of the program's own. Only Tarvelo has a Settings.ini beside it.
void ServeUpdateInfo(Program& program, LocalHttpServer& server) {
    const std::string folder = program.exe.substr(0, program.exe.find_last_of("\\/"));
    const std::string settingsPath = folder + "\\Settings.ini";
    if (!IsExistingFile(settingsPath)) return;
    program.updateInfoPath = "/" + program.name + "/version.txt";
    server.Serve(program.updateInfoPath, GetProductVersion(program.exe));
    ::WritePrivateProfileStringA(kSettingsSection, kUpdateInfoUrlKey, server.Url(program.updateInfoPath).c_str(),
                                 settingsPath.c_str());
}

// One start: the icon, both memory samples, the end. False when the program showed no icon in time.
bool MeasureOneStart(Program& program, const LocalHttpServer& server) {
    const int iconsBefore = TrayIconCount();
    const int requestsBefore = server.RequestCount();
    const double started = Now();
    Running running = Launch(program.exe);
    int fewestThreads = INT_MAX;
    if (!running.process || !WaitForIcon(iconsBefore, running, fewestThreads)) {
        std::fprintf(stderr, "%s: no tray icon within %lu ms\n", program.name.c_str(), kStartTimeoutMs);
        if (running.process) End(running);
        return false;
    }
    const double iconShown = Now();
    program.startMs.push_back(iconShown - started);
    program.privateKbAtIcon.push_back(PrivateKb(running.process.get()));
    if (!program.updateInfoPath.empty() && !WaitForUpdateCheck(running, server, requestsBefore, fewestThreads)) {
        std::fprintf(stderr, "%s: the update check was not over within %lu ms; sampled anyway\n", program.name.c_str(),
                     kUpdateCheckTimeoutMs);
    }
    const double settled = iconShown + kSettleMs;
    if (Now() < settled) ::Sleep(static_cast<DWORD>(settled - Now()));
    program.privateKb.push_back(PrivateKb(running.process.get()));
    End(running);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup RUNS NAME=EXE [NAME=EXE ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    LocalHttpServer server;
    if (!server.Listening()) {
        std::fprintf(stderr, "the local update server could not listen\n");
        return 1;
    }
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        Program program;
        program.name = argument.substr(0, equals);
        program.exe = argument.substr(equals + 1);
        program.exeBytes = FileSize(program.exe);
        ServeUpdateInfo(program, server);
        programs.push_back(program);
    }

    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            if (!MeasureOneStart(program, server)) return 1;
        }
    }

    std::printf("%-10s %10s %18s %18s %10s\n", "program", "start ms", "private KiB (icon)", "private KiB (after)",
                "exe KiB");
    for (const Program& program : programs) {
        std::printf("%-10s %10.1f %18.0f %18.0f %10.0f\n", program.name.c_str(), Median(program.startMs),
                    Median(program.privateKbAtIcon), Median(program.privateKb),
                    static_cast<double>(program.exeBytes) / 1024.0);
    }
    const Program& subject = programs.front();
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& other = programs[i];
        std::printf(
            "ratio %s/%s: start %.2f, private memory at the icon %.2f, after start-up work %.2f, exe size %.2f\n",
            subject.name.c_str(), other.name.c_str(), Median(subject.startMs) / Median(other.startMs),
            Median(subject.privateKbAtIcon) / Median(other.privateKbAtIcon),
            Median(subject.privateKb) / Median(other.privateKb),
            static_cast<double>(subject.exeBytes) / static_cast<double>(other.exeBytes));
    }
    std::printf(
        "(medians of %d starts each, the programs taking turns; \"after\": once the update check is over,\n"
        " for programs that make one, and at least %lu ms after the icon)\n",
        runs, kSettleMs);
    return 0;
}
