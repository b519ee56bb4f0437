// A game's road to its boost, as the program takes it: the game watch learns of the game from its
// first window and reads the game lists and every profile's games to tell which profile it takes;
// the boost worker then finds that profile and the boost reads its lists before its first line.
// Timed with twenty profile folders beside the program (the game named by one of them) and without
// any (the game named by the game lists), in alternating order. The boost is the whole boost of the
// shipped lists on this machine, restored after each round.
#include "bench/game_watch/game_to_boost.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "app/paths.h"
#include "autoboost/game_watch.h"
#include "bench/game_watch/bench_clock.h"
#include "engine/restore_run.h"
#include "engine/session_runs.h"
#include "lists/list_file_cache.h"
#include "lists/profiles.h"
#include "tests/engine/test_environment.h"
#include "tests/engine/wine_system.h"

namespace {

constexpr UINT kEndedMessage = WM_APP + 1;
constexpr DWORD kReportTimeoutMs = 15000;
constexpr std::uint64_t kMachineMemory = 64ull * 1024 * 1024;  // keeps the memory step short
constexpr int kProfileCount = 20;
constexpr int kGameProfile = 13;
constexpr const char* kGameFile = "racer.exe";

struct StartReport final : IGameEvents {
    void OnGameStarted(const AutoGame& started, const std::vector<std::string>&) override {
        if (atMs == 0) {
            atMs = NowMs();
            game = started;
        }
    }
    void OnGameEnded(const AutoGame&) override {}
    double atMs = 0;
    AutoGame game;
};

// Notes when the boost's first line arrives.
class FirstLineSink final : public ILogSink {
public:
    void AddLogLine(const std::string&, bool) override {
        if (m_firstMs == 0) m_firstMs = NowMs();
    }
    std::string LookupText(const std::string& key) const override { return key; }
    double FirstMs() const { return m_firstMs; }

private:
    double m_firstMs = 0;
};

// A message-only window for the watch's end reports, which this benchmark does not wait for.
class ReportWindow {
public:
    ReportWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarveloGameToBoostBench";
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
    }
    ~ReportWindow() { ::DestroyWindow(m_window); }
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};

void CopyShippedLists(const TestFolder& folder) {
    std::string shipped = std::string("Z:") + TARVELO_SHIPPED_DATA_DIR;
    std::replace(shipped.begin(), shipped.end(), '/', '\\');
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA((shipped + "\\*.lst").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(search, &found)) {
        ::CopyFileA((shipped + "\\" + found.cFileName).c_str(), folder.File(found.cFileName).c_str(), FALSE);
    }
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
}

// Twenty profiles of twenty games each; one of them names the game as well.
void WriteProfiles(const TestFolder& folder) {
    ::CreateDirectoryA(folder.File(kProfilesFolder).c_str(), nullptr);
    for (int i = 0; i < kProfileCount; ++i) {
        const std::string name = std::string(kProfilesFolder) + "\\Profile " + std::to_string(i);
        ::CreateDirectoryA(folder.File(name).c_str(), nullptr);
        std::string games;
        for (int game = 0; game < 20; ++game) games += "game" + std::to_string(game) + ".exe,D:\\Games\\*,*,*\r\n";
        if (i == kGameProfile) games += std::string(kGameFile) + ",*,*,*\r\n";
        folder.Write(name + "\\games.lst", games);
        folder.Write(name + "\\profile.ini", "[Profile]\r\nRaiseGame=1\r\n");
        folder.Write(name + "\\services_exclusion.lst", "NoSuchService,*,*\r\n");
    }
}

struct Times {
    std::vector<double> toReport;     // the game's start to the watch's report, when the boost is started
    std::vector<double> toFirstLine;  // from there to the boost's first line
    std::vector<double> whole;
    int missed = 0;  // rounds without a report, or whose game took the wrong profile
};

// One game started, watched, boosted and restored; the game is ended again.
void RunRound(const TestFolder& folder, const std::string& settings, const std::string& game,
              const std::string& expectedProfile, Times& times) {
    SmallMachine system(kMachineMemory);
    StartReport report;
    ReportWindow window;
    CGameWatch watch(system, report);
    if (!watch.Start(folder.Path(), window.Handle(), kEndedMessage)) {
        ++times.missed;
        return;
    }
    const double startMs = NowMs();
    const DWORD process = StartProgram(game);
    PumpFor(kReportTimeoutMs, [&] { return report.atMs != 0; });
    watch.Stop();
    if (process == 0 || report.atMs == 0 || report.game.profile != expectedProfile) {
        ++times.missed;
        EndProcessesIn(folder.Path());
        return;
    }
    // What the boost worker does with the game's report.
    FirstLineSink log;
    const double workerMs = NowMs();
    const std::optional<Profile> profile =
        report.game.profile.empty() ? std::nullopt : FindProfile(folder.Path(), report.game.profile);
    BoostSession session;
    BoostLists lists;
    RunSessionBoost(system, log, session, lists, folder.Path(), settings, BoostCause::GameStarted, report.game.Owner(),
                    profile ? &*profile : nullptr);
    times.toReport.push_back(report.atMs - startMs);
    times.toFirstLine.push_back(log.FirstMs() - workerMs);
    times.whole.push_back(times.toReport.back() + times.toFirstLine.back());
    FirstLineSink restoreLog;
    RunRestorePhases(system, restoreLog, folder.Path());
    EndProcessesIn(folder.Path());
}

void PrintRow(const char* label, const Times& times) {
    std::printf("  %-44s %10.2f %12.2f %10.2f\n", label, Median(times.toReport), Median(times.toFirstLine),
                Median(times.whole));
}

}  // namespace

void MeasureGameToBoost(const std::string& gameExe, int rounds) {
    TestFolder folder;
    const std::string settings = TestSettings(folder, "0.1");
    CopyShippedLists(folder);
    ::CreateDirectoryA(folder.File("Games").c_str(), nullptr);
    const std::string game = folder.File(std::string("Games\\") + kGameFile);
    ::CopyFileA(gameExe.c_str(), game.c_str(), FALSE);
    // Without profiles the game lists beside the program name the game.
    folder.Write("games_user.lst", std::string(kGameFile) + ",*,*,*\r\n");
    WriteProfiles(folder);
    const std::string profiles = folder.File(kProfilesFolder);
    const std::string parked = profiles + ".parked";
    const std::string gameProfile = "Profile " + std::to_string(kGameProfile);
    ListFileCache cache;  // the watch's own, kept from one program to the next

    std::printf("A game's start to its boost's start, through the program's watch and boost (milliseconds):\n");
    Times without;
    Times with;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 2; ++i) {
            if ((i + round) % 2 == 0) {
                ::MoveFileA(profiles.c_str(), parked.c_str());
                RunRound(folder, settings, game, "", without);
                ::MoveFileA(parked.c_str(), profiles.c_str());
            } else {
                RunRound(folder, settings, game, gameProfile, with);
            }
        }
        if (!without.whole.empty() && !with.whole.empty()) {
            std::printf("  round %d: without profiles %.2f + %.2f, with %d profiles %.2f + %.2f\n", round + 1,
                        without.toReport.back(), without.toFirstLine.back(), kProfileCount, with.toReport.back(),
                        with.toFirstLine.back());
        }
        std::fflush(stdout);
    }
    std::printf("  medians of %d rounds %29s %12s %10s\n", rounds, "to the report", "to 1st line", "whole");
    PrintRow("without profiles (games_user.lst names it)", without);
    char label[64];
    std::snprintf(label, sizeof(label), "with %d profiles (one of them names it)", kProfileCount);
    PrintRow(label, with);
    std::printf("  with / without, whole: %.3f; rounds without a right report: %d\n",
                Median(with.whole) / Median(without.whole), without.missed + with.missed);
    // The watch's own share of the report, timed alone: the game lists and every profile's games
    // looked at for each program that starts, as the watch does it.
    std::vector<double> reading[2];
    for (int i = 0; i < 21; ++i) {
        for (const bool withProfiles : {false, true}) {
            if (!withProfiles) ::MoveFileA(profiles.c_str(), parked.c_str());
            const double start = NowMs();
            GameLists lists;
            LoadGameLists(lists, folder.Path(), cache);
            const std::vector<Profile> found = LoadProfileGames(folder.Path(), cache);
            reading[withProfiles].push_back(NowMs() - start);
            if (!withProfiles) ::MoveFileA(parked.c_str(), profiles.c_str());
        }
    }
    std::printf("  the watch's reading for each program it looks at: %.3f ms with %d profiles, %.3f ms without\n",
                Median(reading[true]), kProfileCount, Median(reading[false]));
    std::fflush(stdout);
}
