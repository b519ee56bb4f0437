// How the program can learn that a game started and ended, measured side by side in one run:
//  - WMI process-start events (the event source Windows offers without a driver or a trace
//    session): can a query be registered, and does an event arrive when a program starts?
//  - window events (SetWinEventHook, out of context): does the creation or the showing of a new
//    program's first window reach us, how fast, and how many events arrive while nothing happens?
//  - a scan of the process list: the wall time of one Toolhelp snapshot walk, and of the
//    process-id list alone, per call and as a share of one core when repeated every 2 s.
//  - the end: how fast a thread-pool wait on the process handle reports that the program ended.
//  - the program's own road from a game's start to its boost's start, with and without profile
//    folders (game_to_boost.h), over ROUNDS rounds (0: not measured).
//
//   game_watch_bench.exe DUMMY_EXE GAME_EXE [EXTRA_PROCESSES] [SCANS] [IDLE_SECONDS] [ROUNDS]
//
// EXTRA_PROCESSES copies of the dummy program run during the scan figures, so the process list
// has the size of a gamer's machine (a few hundred) rather than Wine's dozen.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <wbemcli.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/com_support.h"
#include "app/handles.h"
#include "bench/game_watch/bench_clock.h"
#include "bench/game_watch/game_to_boost.h"

namespace {
constexpr DWORD kEventWaitMs = 5000;
constexpr double kScanPeriodMs = 2000;

unique_handle StartProgram(const std::string& exe) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::string commandLine = "\"" + exe + "\"";
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        return {};
    }
    ::CloseHandle(info.hThread);
    return unique_handle(info.hProcess);
}

void EndProgram(unique_handle& process) {
    if (!process) return;
    ::TerminateProcess(process.get(), 0);
    ::WaitForSingleObject(process.get(), INFINITE);
    process.reset();
}

// Registers one WQL event query and starts the dummy program; prints what came of it.
void TryWmiQuery(IWbemServices* services, const wchar_t* query, const std::string& dummyExe) {
    com_ptr<IEnumWbemClassObject> events;
    const HRESULT registered = services->ExecNotificationQuery(
        unique_bstr(::SysAllocString(L"WQL")).get(), unique_bstr(::SysAllocString(query)).get(),
        WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY, nullptr, events.put());
    std::printf("  %ls\n    register: hr=0x%08lx\n", query, static_cast<unsigned long>(registered));
    if (FAILED(registered) || !events) return;
    unique_handle program = StartProgram(dummyExe);
    const double started = NowMs();
    com_ptr<IWbemClassObject> event;
    ULONG returned = 0;
    const HRESULT next = events->Next(static_cast<long>(kEventWaitMs), 1, event.put(), &returned);
    if (returned == 1) {
        std::printf("    event after a program start: yes, %.0f ms\n", NowMs() - started);
    } else {
        std::printf("    event after a program start: none within %lu ms (hr=0x%08lx)\n", kEventWaitMs,
                    static_cast<unsigned long>(next));
    }
    EndProgram(program);
}

void MeasureWmi(const std::string& dummyExe) {
    std::printf("WMI process-start events:\n");
    if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        std::printf("  COM cannot be initialised\n");
        return;
    }
    ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                           nullptr, EOAC_NONE, nullptr);
    {
        com_ptr<IWbemLocator> locator;
        HRESULT hr =
            ::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.put_void());
        std::printf("  locator: hr=0x%08lx\n", static_cast<unsigned long>(hr));
        com_ptr<IWbemServices> services;
        if (SUCCEEDED(hr)) {
            hr = locator->ConnectServer(unique_bstr(::SysAllocString(L"ROOT\\CIMV2")).get(), nullptr, nullptr, nullptr,
                                        0, nullptr, nullptr, services.put());
            std::printf("  connect ROOT\\CIMV2: hr=0x%08lx\n", static_cast<unsigned long>(hr));
        }
        if (services) {
            ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
            // The trace class is pushed by the kernel; the instance event is WMI polling the
            // process list itself at the given interval.
            TryWmiQuery(services.get(), L"SELECT * FROM Win32_ProcessStartTrace", dummyExe);
            TryWmiQuery(services.get(),
                        L"SELECT * FROM __InstanceCreationEvent WITHIN 1 WHERE TargetInstance ISA 'Win32_Process'",
                        dummyExe);
        }
    }
    ::CoUninitialize();
}

// One walk of a process snapshot, reading each entry as the watcher does (id and file name).
std::size_t WalkSnapshot() {
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    std::size_t count = 0;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        count += entry.szExeFile[0] != 0;
    }
    return count;
}

std::size_t ListProcessIds() {
    std::vector<DWORD> ids(4096);
    DWORD bytes = 0;
    if (!::K32EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return 0;
    return bytes / sizeof(DWORD);
}

// What the window-event hook saw; the hook runs on the thread that set it, inside its message loop.
// A window counts when it is top-level: a game's own window, or the hidden ones every program with
// a user interface creates.
struct WindowEvents {
    DWORD awaitedProcess = 0;
    double firstWindowMs = 0;  // when the awaited process showed a top-level window, 0 until then
    int events = 0;            // every event delivered, for the idle count
} g_windowEvents;

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    ++g_windowEvents.events;
    if (object != OBJID_WINDOW || child != CHILDID_SELF || ::GetAncestor(window, GA_ROOT) != window) return;
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == g_windowEvents.awaitedProcess && g_windowEvents.firstWindowMs == 0) {
        g_windowEvents.firstWindowMs = NowMs();
    }
}

struct EndWait {
    HANDLE signalled = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    double atMs = 0;
};

void CALLBACK OnProcessEnded(void* parameter, BOOLEAN) {
    auto* wait = static_cast<EndWait*>(parameter);
    wait->atMs = NowMs();
    ::SetEvent(wait->signalled);
}

void MeasureWindowEvents(const std::string& gameExe, int idleSeconds, DWORD eventId, const char* eventName) {
    std::printf("Window events (SetWinEventHook out of context, %s):\n", eventName);
    g_windowEvents = {};
    const HWINEVENTHOOK hook = ::SetWinEventHook(eventId, eventId, nullptr, OnWindowEvent, 0, 0,
                                                 WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    std::printf("  hook set: %s\n", hook ? "yes" : "no");
    if (!hook) return;
    PumpFor(500, [] { return false; });
    g_windowEvents.events = 0;
    PumpFor(1000.0 * idleSeconds, [] { return false; });
    std::printf("  events while nothing starts, over %d s: %d\n", idleSeconds, g_windowEvents.events);

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::string commandLine = "\"" + gameExe + "\"";
    const double started = NowMs();
    if (::CreateProcessA(gameExe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &info)) {
        ::CloseHandle(info.hThread);
        unique_handle game(info.hProcess);
        g_windowEvents.awaitedProcess = info.dwProcessId;
        PumpFor(kEventWaitMs, [] { return g_windowEvents.firstWindowMs != 0; });
        if (g_windowEvents.firstWindowMs != 0) {
            std::printf("  a new program's first window: reported %.0f ms after its start\n",
                        g_windowEvents.firstWindowMs - started);
        } else {
            std::printf("  a new program's first window: not reported within %lu ms\n", kEventWaitMs);
        }

        EndWait wait;
        HANDLE registration = nullptr;
        ::RegisterWaitForSingleObject(&registration, game.get(), OnProcessEnded, &wait, INFINITE, WT_EXECUTEONLYONCE);
        const double ending = NowMs();
        ::TerminateProcess(game.get(), 0);
        if (::WaitForSingleObject(wait.signalled, kEventWaitMs) == WAIT_OBJECT_0) {
            std::printf("  thread-pool wait on the process handle: the end reported after %.1f ms\n",
                        wait.atMs - ending);
        } else {
            std::printf("  thread-pool wait on the process handle: no report within %lu ms\n", kEventWaitMs);
        }
        ::UnregisterWaitEx(registration, INVALID_HANDLE_VALUE);
        ::CloseHandle(wait.signalled);
    }
    ::UnhookWinEvent(hook);
}

template <typename Scan>
void MeasureScan(const char* name, int scans, Scan scan) {
    std::vector<double> times;
    std::size_t processes = 0;
    for (int i = 0; i < scans; ++i) {
        const double started = NowMs();
        processes = scan();
        times.push_back(NowMs() - started);
    }
    const double median = Median(times);
    std::printf("  %-28s %4zu processes: %.3f ms per scan, %.4f%% of one core at one scan per 2 s\n", name, processes,
                median, 100.0 * median / kScanPeriodMs);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: game_watch_bench DUMMY_EXE GAME_EXE [EXTRA_PROCESSES] [SCANS] [IDLE_SECONDS] [ROUNDS]\n");
        return 2;
    }
    const std::string dummyExe = argv[1];
    const std::string gameExe = argv[2];
    const int extra = argc > 3 ? std::atoi(argv[3]) : 0;
    const int scans = argc > 4 ? std::atoi(argv[4]) : 200;
    const int idleSeconds = argc > 5 ? std::atoi(argv[5]) : 10;
    const int rounds = argc > 6 ? std::atoi(argv[6]) : 7;

    MeasureWmi(dummyExe);
    MeasureWindowEvents(gameExe, idleSeconds, EVENT_OBJECT_SHOW, "EVENT_OBJECT_SHOW");
    MeasureWindowEvents(gameExe, idleSeconds, EVENT_OBJECT_CREATE, "EVENT_OBJECT_CREATE");

    std::printf("Process list scans (medians of %d):\n", scans);
    MeasureScan("Toolhelp snapshot walk", scans, WalkSnapshot);
    MeasureScan("process ids only", scans, ListProcessIds);
    if (extra > 0) {
        std::vector<unique_handle> programs;
        for (int i = 0; i < extra; ++i) programs.push_back(StartProgram(dummyExe));
        ::Sleep(1000);
        MeasureScan("Toolhelp snapshot walk", scans, WalkSnapshot);
        MeasureScan("process ids only", scans, ListProcessIds);
        for (unique_handle& program : programs) EndProgram(program);
    }
    if (rounds > 0) MeasureGameToBoost(gameExe, rounds);
    return 0;
}
