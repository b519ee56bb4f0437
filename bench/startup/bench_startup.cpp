// Start-up figures of tray programs, measured side by side in one run under the same conditions:
// time from CreateProcess to the program's icon appearing in the notification area, committed
// private memory when the icon appears and once start-up work after it has settled, and the
// executable's size. (Idle processor time is measured by run.sh from the Linux side, since Wine's
// GetProcessTimes for another process is not reliable.)
//
//   bench_startup.exe RUNS NAME=EXE [NAME=EXE ...]
//
// Each program runs RUNS times, the programs taking turns; medians are printed.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/handles.h"

namespace {
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kSettleMs = 2000;  // start-up work after the icon (update check thread, ...) included

struct Program {
    std::string name;
    std::string exe;
    std::vector<double> startMs;
    std::vector<double> privateKbAtIcon;
    std::vector<double> privateKb;
    unsigned long long exeBytes = 0;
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

// Polls (this benchmark, not the programs) for one more tray icon than before.
bool WaitForIcon(int before) {
    const double deadline = Now() + kStartTimeoutMs;
    while (Now() < deadline) {
        if (TrayIconCount() > before) return true;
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
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_startup RUNS NAME=EXE [NAME=EXE ...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        Program program;
        program.name = argument.substr(0, equals);
        program.exe = argument.substr(equals + 1);
        program.exeBytes = FileSize(program.exe);
        programs.push_back(program);
    }

    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            const int before = TrayIconCount();
            const double started = Now();
            Running running = Launch(program.exe);
            if (!running.process || !WaitForIcon(before)) {
                std::fprintf(stderr, "%s: no tray icon within %lu ms\n", program.name.c_str(), kStartTimeoutMs);
                if (running.process) End(running);
                return 1;
            }
            program.startMs.push_back(Now() - started);
            program.privateKbAtIcon.push_back(PrivateKb(running.process.get()));
            ::Sleep(kSettleMs);
            program.privateKb.push_back(PrivateKb(running.process.get()));
            End(running);
        }
    }

    std::printf("%-10s %10s %18s %18s %10s\n", "program", "start ms", "private KiB (icon)", "private KiB (+2 s)",
                "exe KiB");
    for (const Program& program : programs) {
        std::printf("%-10s %10.1f %18.0f %18.0f %10.0f\n", program.name.c_str(), Median(program.startMs),
                    Median(program.privateKbAtIcon), Median(program.privateKb),
                    static_cast<double>(program.exeBytes) / 1024.0);
    }
    if (programs.size() >= 2) {
        const Program& a = programs[0];
        const Program& b = programs[1];
        std::printf("ratio %s/%s: start %.2f, private memory at the icon %.2f, after 2 s %.2f, exe size %.2f\n",
                    a.name.c_str(), b.name.c_str(), Median(a.startMs) / Median(b.startMs),
                    Median(a.privateKbAtIcon) / Median(b.privateKbAtIcon), Median(a.privateKb) / Median(b.privateKb),
                    static_cast<double>(a.exeBytes) / static_cast<double>(b.exeBytes));
    }
    std::printf("(medians of %d starts each, the programs taking turns)\n", runs);
    return 0;
}
