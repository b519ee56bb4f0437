// The shipped list files, read by the program's loader and acted on by the real boost phases
// against a fake system of realistic Windows services and programs: no line meant as an entry is
// lost, the defaults touch what their comments promise, and the exclusion lists hold even when a
// user's own list matches everything.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/process_phases.h"
#include "engine/service_phase.h"
#include "lists/list_files.h"
#include "lists/state_files.h"
#include "tests/data/shipped_data.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"

namespace {

// Describes one shipped list file: its name in the data folder, the field count its lines are
// loaded with, and whether it ships with entries; both tests that walk kShippedLists read all
// three fields.
struct ShippedList {
    // A file name relative to the data folder, joined through DataPath and also used as is for the
    // copy in the scratch folder.
    const char* file;
    // Passed to LoadListFile as the field count, and also the exact count every loaded entry must
    // have, so a stray comma outside quotes shows as one field too many.
    std::size_t minimumFields;
    bool hasEntries;  // the user's files and the priority list ship with comments only
};

// Every list file the program ships, in one table for both the loading test and the scratch copy;
// a new list file must be added here to be copied into CatchAllUserLists, or LoadBoostLists there
// will not see it.
constexpr ShippedList kShippedLists[] = {{"services.lst", kServiceEntryFields, true},
                                         {"services_user.lst", kServiceEntryFields, false},
                                         {"services_exclusion.lst", kServiceEntryFields, true},
                                         {"process.lst", kProgramEntryFields, true},
                                         {"process_user.lst", kProgramEntryFields, false},
                                         {"process_exclusion.lst", kProgramEntryFields, true},
                                         {"process_highPriority.lst", kProgramEntryFields, false},
                                         {"games.lst", kProgramEntryFields, true},
                                         {"games_user.lst", kProgramEntryFields, false},
                                         {"games_exclusion.lst", kProgramEntryFields, true}};

// Splits text at each '\n' only, so a "\r" stays at the end of each line of a CRLF file and
// IsEntryLine has to skip it. Because the loop runs while start <= size, the result is never
// empty: "" gives one empty line, and "a\nb" gives "a", "b" (start 0, then 2, then 4, which ends
// the loop), while "a\n" gives "a" and a trailing "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        // When no '\n' is left, find returns npos and the min clamps it to the text's end, so the
        // last piece is taken whole.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A line someone wrote as an entry: not blank and not a "##" comment.
bool IsEntryLine(const std::string& line) {
    // A line of only spaces, '\r' or '\n' counts as blank; a tab is not in the set, so a line
    // holding only a tab counts as an entry.
    const std::size_t first = line.find_first_not_of(" \r\n");
    // A comment needs both '#' signs after any leading spaces: a lone "#" fails the two-character
    // compare and is counted as an entry line.
    return first != std::string::npos && line.compare(first, 2, "##") != 0;
}

// Checks the loader against an independent count: the number of non-blank, non-comment lines read
// from the raw bytes must equal the number of entries LoadListFile produced, so a line the loader
// drops, merges or splits makes the counts differ.
TEST(ShippedLists, EveryLineMeantAsAnEntryLoadsWithExactlyItsFields) {
    for (const ShippedList& shipped : kShippedLists) {
        SCOPED_TRACE(shipped.file);
        const std::string path = DataPath(shipped.file);
        const std::string bytes = ReadBytes(path);
        // An ASSERT here ends the whole test, so the files after a missing one are not checked.
        ASSERT_NE("<missing>", bytes);
        const std::vector<std::string> lines = Lines(bytes);
        // count_if yields a signed difference type, hence the cast before comparing with
        // list.size().
        const auto entryLines = std::count_if(lines.begin(), lines.end(), IsEntryLine);

        EntryList list;
        LoadListFile(path, shipped.minimumFields, list);
        EXPECT_EQ(static_cast<std::size_t>(entryLines), list.size());
        // Catches both a comment-only file that gained an entry and a file with entries that
        // loaded none.
        EXPECT_EQ(shipped.hasEntries, !list.empty());
        // A field more than needed means a comma meant as part of a pattern, outside quotes.
        for (const ListEntry& entry : list) {
            // entry.front() names the offending entry in the failure message.
            EXPECT_EQ(shipped.minimumFields, entry.size()) << entry.front();
        }
        // Shipped as plain UTF-8, without a byte-order mark; and the first line, a comment, holds no
        // comma, so it could become no entry even where the mark is not understood.
        EXPECT_FALSE(StartsWithByteOrderMark(bytes));
        // lines.front() always exists, since Lines returns at least one piece even for empty text.
        EXPECT_EQ(std::string::npos, lines.front().find(','));
    }
}

// The files users edit tell them to save as UTF-8 and offer no other encoding: the program's code
// page is UTF-8, so letters beyond English in an ANSI file never match.
TEST(ShippedLists, TheUsersFilesAdviseUtf8Only) {
    // Files with hasEntries false are the four that ship with comments only, and those are the
    // files this test treats as the ones users edit, so process_highPriority.lst is checked too.
    for (const ShippedList& shipped : kShippedLists) {
        if (shipped.hasEntries) continue;
        SCOPED_TRACE(shipped.file);
        const std::string bytes = ReadBytes(DataPath(shipped.file));
        // Both phrases are matched byte for byte, so rewording the advice in the files means
        // changing these strings as well.
        EXPECT_NE(std::string::npos, bytes.find("Save the file as UTF-8"));
        EXPECT_EQ(std::string::npos, bytes.find("or plain ANSI"));
    }
}

// The shipped lists copied into a fresh folder, with the user's two files replaced by a line
// that matches everything.
class CatchAllUserLists {
public:
    // The copies land in a fresh ScratchFolder so a test never writes into the build tree's data.
    // With catchAll, the two user files are overwritten after the copy; writing them first would
    // let the copy put the shipped text back. LoadBoostLists runs last so the lists see the
    // replacements. CopyFileA is told to overwrite and its result is not checked, so a failed copy
    // shows up only as a missing list.
    explicit CatchAllUserLists(bool catchAll) {
        for (const ShippedList& shipped : kShippedLists) {
            ::CopyFileA(DataPath(shipped.file).c_str(), (m_folder / shipped.file).c_str(), FALSE);
        }
        if (catchAll) {
            // One wildcard per field: three for the service line and four for the program line,
            // after a "##" line that loads as no entry.
            WriteBytes(m_folder / "services_user.lst", "## stop everything\r\n*,*,*\r\n");
            WriteBytes(m_folder / "process_user.lst", "## end everything\r\n*,*,*,*\r\n");
        }
        LoadBoostLists(lists, m_folder.path());
    }
    // The state file is created in the same scratch folder, so what a boost phase records goes
    // there and not beside the shipped data.
    std::unique_ptr<StateFile> NewStateFile(const char* name) { return CreateStateFile(m_folder.path(), name); }

    // Filled once by the constructor; the tests hand it to the boost phases, and RunningServices
    // and RunningPrograms read only these lists, not the folder's files.
    BoostLists lists;

private:
    // Declared after lists, so it is built before the constructor body copies into it.
    ScratchFolder m_folder;
};

// Services as Windows 10 and 11 list them: key name, display name, configured command line.
const FakeServiceInfo kProtectedServices[] = {
    {"RpcSs", "Remote Procedure Call (RPC)", R"(C:\Windows\system32\svchost.exe -k rpcss -p)"},
    {"DcomLaunch", "DCOM Server Process Launcher", R"(C:\Windows\system32\svchost.exe -k DcomLaunch -p)"},
    {"RpcEptMapper", "RPC Endpoint Mapper", R"(C:\Windows\system32\svchost.exe -k RPCSS -p)"},
    {"LSM", "Local Session Manager", R"(C:\Windows\system32\svchost.exe -k DcomLaunch -p)"},
    {"PlugPlay", "Plug and Play", R"(C:\Windows\system32\svchost.exe -k DcomLaunch -p)"},
    {"SamSs", "Security Accounts Manager", R"(C:\Windows\system32\lsass.exe)"},
    {"EventLog", "Windows Event Log", R"(C:\Windows\System32\svchost.exe -k LocalServiceNetworkRestricted -p)"},
    {"Audiosrv", "Windows Audio", R"(C:\Windows\System32\svchost.exe -k LocalServiceNetworkRestricted -p)"},
    {"Audiosrv", "Windows-Audio", R"(C:\Windows\System32\svchost.exe -k LocalServiceNetworkRestricted -p)"},
    {"AudioEndpointBuilder", "Windows Audio Endpoint Builder",
     R"(C:\Windows\System32\svchost.exe -k LocalSystemNetworkRestricted -p)"},
    {"RtkAudioUniversalService", "Realtek Audio Universal Service", R"("C:\Windows\System32\RtkAudUService64.exe")"},
    {"bthserv", "Bluetooth Support Service", R"(C:\Windows\system32\svchost.exe -k LocalService -p)"},
    {"BluetoothUserService_4f1b2", "Bluetooth User Support Service_4f1b2",
     R"(C:\Windows\system32\svchost.exe -k BthAppGroup -p)"},
    {"XblAuthManager", "Xbox Live Auth Manager", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"XboxGipSvc", "Xbox Accessory Management Service", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"GamingServices", "Gaming Services",
     R"("C:\Program Files\WindowsApps\Microsoft.GamingServices_13.77.5001.0_x64__8wekyb3d8bbwe\GamingServices.exe")"},
    {"BFE", "Base Filtering Engine", R"(C:\Windows\system32\svchost.exe -k LocalServiceNoNetworkFirewall -p)"},
    {"MpsSvc", "Windows Defender Firewall", R"(C:\Windows\system32\svchost.exe -k LocalServiceNoNetworkFirewall -p)"},
    {"WinDefend", "Microsoft Defender Antivirus Service",
     R"("C:\ProgramData\Microsoft\Windows Defender\platform\4.18.23110.3-0\MsMpEng.exe")"},
    {"Dhcp", "DHCP Client", R"(C:\Windows\system32\svchost.exe -k LocalServiceNetworkRestricted -p)"},
    {"Dnscache", "DNS Client", R"(C:\Windows\system32\svchost.exe -k NetworkService -p)"},
    {"NlaSvc", "Network Location Awareness", R"(C:\Windows\System32\svchost.exe -k NetworkService -p)"},
    {"WlanSvc", "WLAN AutoConfig", R"(C:\Windows\system32\svchost.exe -k LocalSystemNetworkRestricted -p)"},
    {"hidserv", "Human Interface Device Service",
     R"(C:\Windows\system32\svchost.exe -k LocalSystemNetworkRestricted -p)"},
    {"Schedule", "Task Scheduler", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"UsoSvc", "Update Orchestrator Service", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"TrustedInstaller", "Windows Modules Installer", R"(C:\Windows\servicing\TrustedInstaller.exe)"},
    {"Winmgmt", "Windows Management Instrumentation", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"CryptSvc", "Cryptographic Services", R"(C:\Windows\system32\svchost.exe -k NetworkService -p)"},
    {"wlidsvc", "Microsoft Account Sign-in Assistant", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"ClipSVC", "Client License Service (ClipSVC)", R"(C:\Windows\System32\svchost.exe -k wsappx -p)"},
    {"EasyAntiCheat_EOS", "EasyAntiCheat (Epic Online Services)",
     R"("C:\Program Files (x86)\EasyAntiCheat_EOS\EasyAntiCheat_EOS.exe")"},
};

// What services.lst stops by default.
const FakeServiceInfo kDefaultServices[] = {
    {"Spooler", "Print Spooler", R"(C:\Windows\System32\spoolsv.exe)"},
    {"PrintNotify", "Printer Extensions and Notifications", R"(C:\Windows\system32\svchost.exe -k print)"},
    {"Fax", "Fax", R"(C:\Windows\system32\fxssvc.exe)"},
    {"WSearch", "Windows Search", R"(C:\Windows\system32\SearchIndexer.exe /Embedding)"},
    {"DoSvc", "Delivery Optimization", R"(C:\Windows\System32\svchost.exe -k NetworkService -p)"},
    {"BITS", "Background Intelligent Transfer Service", R"(C:\Windows\System32\svchost.exe -k netsvcs -p)"},
    {"wuauserv", "Windows Update", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"DiagTrack", "Connected User Experiences and Telemetry", R"(C:\Windows\System32\svchost.exe -k utcsvc -p)"},
    {"MapsBroker", "Downloaded Maps Manager", R"(C:\Windows\System32\svchost.exe -k NetworkService -p)"},
    {"lfsvc", "Geolocation Service", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"PcaSvc", "Program Compatibility Assistant Service",
     R"(C:\Windows\system32\svchost.exe -k LocalSystemNetworkRestricted -p)"},
    {"WiaRpc", "Still Image Acquisition Events",
     R"(C:\Windows\system32\svchost.exe -k LocalSystemNetworkRestricted -p)"},
    {"upnphost", "UPnP Device Host", R"(C:\Windows\system32\svchost.exe -k LocalServiceAndNoImpersonation -p)"},
    {"wisvc", "Windows Insider Service", R"(C:\Windows\system32\svchost.exe -k netsvcs -p)"},
    {"PhoneSvc", "Phone Service", R"(C:\Windows\system32\svchost.exe -k LocalService -p)"},
};

// Left out of services.lst on purpose, and not protected either.
const FakeServiceInfo kOtherServices[] = {
    {"SSDPSRV", "SSDP Discovery", R"(C:\Windows\system32\svchost.exe -k LocalServiceAndNoImpersonation -p)"},
    {"stisvc", "Windows Image Acquisition (WIA)", R"(C:\Windows\system32\svchost.exe -k imgsvc)"},
    {"AcmeSyncSvc", "Acme Sync", R"("C:\Program Files\Acme, Inc\sync.exe" --service)"},
};

// Builds a fake system holding every protected, default and other service, all running, runs the
// service phase once against the given lists, and returns the key names still running afterwards.
// Each call starts from a new FakeSystemControl, so nothing carries over between tests.
std::vector<std::string> RunningServices(const BoostLists& lists, CatchAllUserLists& folder) {
    FakeSystemControl system;
    // Generic so the one lambda takes each of the three arrays, whose sizes differ.
    const auto add = [&system](const auto& services) {
        for (const FakeServiceInfo& info : services) system.services.push_back({info});
    };
    add(kProtectedServices);
    add(kDefaultServices);
    add(kOtherServices);
    RecordingLogSink log;
    // Dereferenced below without a check, so CreateStateFile must return a file here.
    const auto stopped = folder.NewStateFile(kServicesStoppedFile);
    // Built on the same fake as the phase, so whatever it reads about a subject comes from the
    // services added above.
    SubjectReader reader(system);
    StopListedServices(system, log, lists, reader, *stopped);
    std::vector<std::string> running;
    // A service counts as stopped only by its running flag after the phase; its key name is what
    // the tests compare.
    for (const FakeService& service : system.services) {
        if (service.running) running.push_back(service.info.name);
    }
    return running;
}

// Linear search; when a name appears more than once, one running entry is enough for true.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// With the shipped user files, which hold comments only, exactly the services.lst defaults stop:
// every protected service and every one left out of the list keeps running.
TEST(ShippedLists, ABoostStopsTheDefaultServicesAndNoOther) {
    CatchAllUserLists folder(false);
    const std::vector<std::string> running = RunningServices(folder.lists, folder);
    for (const FakeServiceInfo& service : kDefaultServices)
        EXPECT_FALSE(Contains(running, service.name)) << service.name;
    for (const FakeServiceInfo& service : kProtectedServices)
        EXPECT_TRUE(Contains(running, service.name)) << service.name;
    for (const FakeServiceInfo& service : kOtherServices) EXPECT_TRUE(Contains(running, service.name)) << service.name;
}

// With "*,*,*" in services_user.lst, everything not protected must stop, which also shows the
// catch-all line took effect; the exclusion list alone must keep the protected services running.
// The defaults are not checked here, since the catch-all stops them anyway.
TEST(ShippedLists, AUserLineMatchingEveryServiceStillSparesTheProtectedOnes) {
    CatchAllUserLists folder(true);
    const std::vector<std::string> running = RunningServices(folder.lists, folder);
    for (const FakeServiceInfo& service : kProtectedServices)
        EXPECT_TRUE(Contains(running, service.name)) << service.name;
    // The catch-all is in force: what is not protected is stopped.
    for (const FakeServiceInfo& service : kOtherServices) EXPECT_FALSE(Contains(running, service.name)) << service.name;
}

// One program for the fake process list; empty product and company strings stand for version data
// that could not be read.
struct Program {
    const char* fileName;
    // A program with an empty path can be told apart only by its file name.
    const char* path;  // "" where Windows does not let other programs list its modules
    const char* productName;
    const char* companyName;
};

// The product name shared by every system program below that has a path, kept as one constant so
// each entry carries exactly the same bytes.
constexpr const char* kWindowsProduct = "Microsoft\xC2\xAE Windows\xC2\xAE Operating System";

// Programs the exclusion lists must spare, including tarvelo.exe three ways: by its usual name,
// renamed but with the same product and company, and under its usual name with no path or version
// data.
const Program kProtectedPrograms[] = {
    {"tarvelo.exe", R"(D:\Tools\Tarvelo\tarvelo.exe)", "Tarvelo", "Tarvelo"},
    {"booster.exe", R"(D:\Tools\Tarvelo\booster.exe)", "Tarvelo", "Tarvelo"},  // renamed
    {"tarvelo.exe", "", "", ""},                                               // modules not listed
    {"[System Process]", "", "", ""},
    {"System", "", "", ""},
    {"Registry", "", "", ""},
    {"Memory Compression", "", "", ""},
    {"smss.exe", "", "", ""},
    {"csrss.exe", "", "", ""},
    {"wininit.exe", "", "", ""},
    {"services.exe", "", "", ""},
    {"lsass.exe", "", "", ""},
    {"winlogon.exe", R"(C:\Windows\System32\winlogon.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"svchost.exe", R"(C:\Windows\System32\svchost.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"explorer.exe", R"(C:\Windows\explorer.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"dwm.exe", R"(C:\Windows\System32\dwm.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"sihost.exe", R"(C:\Windows\System32\sihost.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"ctfmon.exe", R"(C:\Windows\System32\ctfmon.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"audiodg.exe", "", "", ""},
    {"conhost.exe", R"(C:\Windows\System32\conhost.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"fontdrvhost.exe", R"(C:\Windows\System32\fontdrvhost.exe)", kWindowsProduct, "Microsoft Corporation"},
    {"StartMenuExperienceHost.exe",
     R"(C:\Windows\SystemApps\Microsoft.Windows.StartMenuExperienceHost_cw5n1h2txyewy\StartMenuExperienceHost.exe)",
     kWindowsProduct, "Microsoft Corporation"},
    {"MsMpEng.exe", "", "", ""},
    {"NisSrv.exe", "", "", ""},
    {"SecurityHealthService.exe", R"(C:\Windows\System32\SecurityHealthService.exe)", kWindowsProduct,
     "Microsoft Corporation"},
    {"GamingServices.exe",
     R"(C:\Program Files\WindowsApps\Microsoft.GamingServices_13.77.5001.0_x64__8wekyb3d8bbwe\GamingServices.exe)",
     "Gaming Services", "Microsoft Corporation"},
    {"NVDisplay.Container.exe",
     R"(C:\Windows\System32\DriverStore\FileRepository\nv_dispi.inf_amd64_0f0f\Display.NvContainer\NVDisplay.Container.exe)",
     "NVIDIA Container", "NVIDIA Corporation"},
    {"RtkAudUService64.exe", R"(C:\Windows\System32\RtkAudUService64.exe)", "Realtek Audio Universal Service",
     "Realtek Semiconductor"},
    {"lghub_agent.exe", R"(C:\Program Files\LGHUB\lghub_agent.exe)", "LGHUB", "Logitech"},
    {"EasyAntiCheat_EOS.exe", R"(C:\Program Files (x86)\EasyAntiCheat_EOS\EasyAntiCheat_EOS.exe)",
     "EasyAntiCheat (Epic Online Services)", "Epic Games, Inc."},
};

// What process.lst ends by default.
const Program kDefaultPrograms[] = {
    {"GoogleUpdate.exe", R"(C:\Program Files (x86)\Google\Update\GoogleUpdate.exe)", "Google Update", "Google LLC"},
    {"MicrosoftEdgeUpdate.exe", R"(C:\Program Files (x86)\Microsoft\EdgeUpdate\MicrosoftEdgeUpdate.exe)",
     "Microsoft Edge Update", "Microsoft Corporation"},
    {"OneDriveStandaloneUpdater.exe",
     R"(C:\Users\Player\AppData\Local\Microsoft\OneDrive\OneDriveStandaloneUpdater.exe)", "Microsoft OneDrive",
     "Microsoft Corporation"},
    {"AdobeARM.exe", R"(C:\Program Files (x86)\Common Files\Adobe\ARM\1.0\AdobeARM.exe)",
     "Adobe Reader and Acrobat Manager", "Adobe Inc."},
    {"jusched.exe", R"(C:\Program Files (x86)\Common Files\Java\Java Update\jusched.exe)",
     "Java Platform SE Auto Updater", "Oracle Corporation"},
    {"DropboxUpdate.exe", R"(C:\Program Files (x86)\Dropbox\Update\DropboxUpdate.exe)", "Dropbox Update",
     "Dropbox, Inc."},
    {"BraveUpdate.exe", R"(C:\Program Files (x86)\BraveSoftware\Update\BraveUpdate.exe)", "BraveSoftware Update",
     "BraveSoftware Inc."},
};

// Not ended by default: a sync client and a chat program (examples only), the game, and a file
// that has an updater's name but another maker.
const Program kOtherPrograms[] = {
    {"OneDrive.exe", R"(C:\Users\Player\AppData\Local\Microsoft\OneDrive\OneDrive.exe)", "Microsoft OneDrive",
     "Microsoft Corporation"},
    {"Discord.exe", R"(C:\Users\Player\AppData\Local\Discord\app-1.0.9030\Discord.exe)", "Discord", "Discord Inc."},
    {"game.exe", R"(D:\Games\Acme, Inc\game.exe)", "Acme Racing", "Acme"},
    {"GoogleUpdate.exe", R"(D:\Mods\GoogleUpdate.exe)", "", ""},
};

// Program ids are handed out from 100 upward, so no listed program has this id.
constexpr DWORD kOwnProcessId = 4;  // the fake's own id is not tarvelo.exe's: the list must spare it

// Builds a fake system from every protected, default and other program, runs the process phase
// once, and returns "fileName|path" for each program still running. The key holds the path because
// file names repeat: two tarvelo.exe and two GoogleUpdate.exe entries differ only in path.
std::vector<std::string> RunningPrograms(const BoostLists& lists, CatchAllUserLists& folder) {
    FakeSystemControl system;
    system.ownProcessId = kOwnProcessId;
    // Ids follow the order of the three add calls: protected programs first, then defaults, then
    // others.
    DWORD id = 100;
    const auto add = [&](const auto& programs) {
        for (const Program& program : programs) {
            FakeProcess process;
            // The process identity the phase sees: id, file name and full path.
            process.info = {id++, program.fileName, program.path};
            process.productName = program.productName;
            process.companyName = program.companyName;
            system.processes.push_back(process);
        }
    };
    add(kProtectedPrograms);
    add(kDefaultPrograms);
    add(kOtherPrograms);
    RecordingLogSink log;
    // The process phase records what it ends in its own state file in the scratch folder.
    const auto ended = folder.NewStateFile(kProcessStoppedFile);
    SubjectReader reader(system);
    EndListedProcesses(system, log, lists, reader, *ended);
    std::vector<std::string> running;
    for (const FakeProcess& process : system.processes) {
        // Built the same way as KeyOf, so the tests' Contains calls compare like with like.
        if (process.running) running.push_back(std::string(process.info.fileName) + "|" + process.info.path);
    }
    return running;
}

// The key RunningPrograms reports; the empty path of a program without module data gives, for
// example, "tarvelo.exe|".
std::string KeyOf(const Program& program) {
    return std::string(program.fileName) + "|" + program.path;
}

// With the shipped lists only, each default updater ends while every protected and every other
// program keeps running, including a GoogleUpdate.exe that has neither the updater's path nor its
// product and company.
TEST(ShippedLists, ABoostEndsTheDefaultUpdatersAndNoOther) {
    CatchAllUserLists folder(false);
    const std::vector<std::string> running = RunningPrograms(folder.lists, folder);
    for (const Program& program : kDefaultPrograms) EXPECT_FALSE(Contains(running, KeyOf(program))) << KeyOf(program);
    for (const Program& program : kProtectedPrograms) EXPECT_TRUE(Contains(running, KeyOf(program))) << KeyOf(program);
    for (const Program& program : kOtherPrograms) EXPECT_TRUE(Contains(running, KeyOf(program))) << KeyOf(program);
}

// With "*,*,*,*" in process_user.lst, every unprotected program must end and every protected one
// must survive; the defaults are not checked, since the catch-all ends them too.
TEST(ShippedLists, AUserLineMatchingEveryProgramStillSparesTheProtectedOnes) {
    CatchAllUserLists folder(true);
    const std::vector<std::string> running = RunningPrograms(folder.lists, folder);
    for (const Program& program : kProtectedPrograms) EXPECT_TRUE(Contains(running, KeyOf(program))) << KeyOf(program);
    for (const Program& program : kOtherPrograms) EXPECT_FALSE(Contains(running, KeyOf(program))) << KeyOf(program);
}

// The shipped game lists through the program's loader and matching: a game in the default
// library folder of each big store counts, in any letter case and on any drive; the stores' own
// programs, the installers and crash reporters inside game folders, tools sold through a store
// and a game installed elsewhere do not.
TEST(ShippedGameLists, StoreLibraryFoldersCountAsGamesButNotTheToolsThatLiveThere) {
    // Each case pairs a program with whether the shipped game lists must count it as a game.
    const struct {
        Program program;
        bool isGame;
    } cases[] = {
        {{"eldenring.exe", R"(C:\Program Files (x86)\Steam\steamapps\common\ELDEN RING\Game\eldenring.exe)",
          "ELDEN RING", "FromSoftware"},
         true},
        {{"cs2.exe", R"(D:\SteamLibrary\steamapps\common\Counter-Strike Global Offensive\game\bin\win64\cs2.exe)", "",
          ""},
         true},
        {{"Hades.exe", R"(c:\program files (x86)\steam\STEAMAPPS\COMMON\Hades\x64\Hades.exe)", "", ""}, true},
        {{"FortniteClient-Win64-Shipping.exe",
          R"(C:\Program Files\Epic Games\Fortnite\FortniteGame\Binaries\Win64\FortniteClient-Win64-Shipping.exe)",
          "Fortnite", "Epic Games, Inc."},
         true},
        {{"witcher3.exe", R"(C:\Program Files (x86)\GOG Galaxy\Games\The Witcher 3 Wild Hunt\bin\x64\witcher3.exe)",
          "The Witcher 3", "CD PROJEKT RED"},
         true},
        {{"Cyberpunk2077.exe", R"(E:\GOG Games\Cyberpunk 2077\bin\x64\Cyberpunk2077.exe)", "", ""}, true},
        {{"BF2042.exe", R"(C:\Program Files\EA Games\Battlefield 2042\BF2042.exe)", "", ""}, true},
        {{"Titanfall2.exe", R"(C:\Program Files (x86)\Origin Games\Titanfall2\Titanfall2.exe)", "", ""}, true},
        {{"ACValhalla.exe",
          R"(C:\Program Files (x86)\Ubisoft\Ubisoft Game Launcher\games\Assassin's Creed Valhalla\ACValhalla.exe)", "",
          ""},
         true},
        {{"Starfield.exe", R"(C:\XboxGames\Starfield\Content\Starfield.exe)", "", ""}, true},
        {{"LOSTARK.exe", R"(C:\Amazon Games\Library\Lost Ark\Binaries\Win64\LOSTARK.exe)", "", ""}, true},
        {{"Celeste.exe", R"(C:\Users\Player\AppData\Roaming\itch\apps\celeste\Celeste.exe)", "", ""}, true},
        {{"GTA5.exe", R"(C:\Program Files\Rockstar Games\Grand Theft Auto V\GTA5.exe)", "", ""}, true},

        // The stores' own programs.
        {{"steam.exe", R"(C:\Program Files (x86)\Steam\steam.exe)", "Steam", "Valve Corporation"}, false},
        {{"steamwebhelper.exe", R"(C:\Program Files (x86)\Steam\bin\cef\cef.win7x64\steamwebhelper.exe)", "", ""},
         false},
        {{"EpicGamesLauncher.exe",
          R"(C:\Program Files (x86)\Epic Games\Launcher\Portal\Binaries\Win64\EpicGamesLauncher.exe)", "", ""},
         false},
        {{"EOSOverlayRenderer-Win64-Shipping.exe",
          R"(C:\Program Files (x86)\Epic Games\Epic Online Services\managedArtifacts\98bc04bc842e4906993fd6d6644ffb8d\EOSOverlayRenderer-Win64-Shipping.exe)",
          "", ""},
         false},
        {{"GalaxyClient.exe", R"(C:\Program Files (x86)\GOG Galaxy\GalaxyClient.exe)", "", ""}, false},
        {{"UbisoftConnect.exe", R"(C:\Program Files (x86)\Ubisoft\Ubisoft Game Launcher\UbisoftConnect.exe)", "", ""},
         false},
        {{"EADesktop.exe", R"(C:\Program Files\Electronic Arts\EA Desktop\EA Desktop\EADesktop.exe)", "", ""}, false},
        {{"Launcher.exe", R"(C:\Program Files\Rockstar Games\Launcher\Launcher.exe)", "", ""}, false},
        {{"SocialClubHelper.exe", R"(C:\Program Files\Rockstar Games\Social Club\SocialClubHelper.exe)", "", ""},
         false},
        // Installers, runtimes and crash reporters inside the game folders.
        {{"DXSETUP.exe",
          R"(C:\Program Files (x86)\Steam\steamapps\common\Steamworks Shared\_CommonRedist\DirectX\Jun2010\DXSETUP.exe)",
          "", ""},
         false},
        {{"VC_redist.x64.exe",
          R"(D:\SteamLibrary\steamapps\common\Hades\_CommonRedist\vcredist\2019\VC_redist.x64.exe)", "", ""},
         false},
        {{"Touchup.exe", R"(C:\Program Files\EA Games\Battlefield 2042\__Installer\Touchup.exe)", "", ""}, false},
        {{"dxwebsetup.exe", R"(C:\Program Files\Epic Games\DirectXRedist\dxwebsetup.exe)", "", ""}, false},
        {{"CrashReportClient.exe",
          R"(C:\Program Files\Epic Games\Fortnite\Engine\Binaries\Win64\CrashReportClient.exe)", "", ""},
         false},
        {{"UnityCrashHandler64.exe",
          R"(C:\Program Files (x86)\Steam\steamapps\common\Hollow Knight\UnityCrashHandler64.exe)", "", ""},
         false},
        // Tools sold through a store that run beside games or all the time.
        {{"wallpaper32.exe", R"(C:\Program Files (x86)\Steam\steamapps\common\wallpaper_engine\wallpaper32.exe)",
          "Wallpaper Engine", ""},
         false},
        {{"vrmonitor.exe", R"(C:\Program Files (x86)\Steam\steamapps\common\SteamVR\bin\win64\vrmonitor.exe)", "", ""},
         false},
        {{"LosslessScaling.exe", R"(D:\SteamLibrary\steamapps\common\Lossless Scaling\LosslessScaling.exe)", "", ""},
         false},
        // Not in a store's folder: a game of the user's own, which needs a line in games_user.lst.
        {{"game.exe", R"(D:\Games\Acme, Inc\game.exe)", "Acme Racing", "Acme"}, false},
        {{"Discord.exe", R"(C:\Users\Player\AppData\Local\Discord\app-1.0.9030\Discord.exe)", "Discord",
          "Discord Inc."},
         false},
    };
    // Loaded straight from the build folder rather than a scratch copy, so games_user.lst is read
    // as shipped.
    GameLists lists;
    LoadGameLists(lists, DataFolder());
    // With empty lists every case would come out as no game, so all the false cases would pass
    // without testing anything; these asserts stop that.
    ASSERT_FALSE(lists.games.empty());
    ASSERT_FALSE(lists.exclusion.empty());
    FakeSystemControl system;
    // Ids start at 100 and rise in case order.
    DWORD id = 100;
    for (const auto& c : cases) {
        FakeProcess process;
        process.info = {id++, c.program.fileName, c.program.path};
        process.productName = c.program.productName;
        process.companyName = c.program.companyName;
        system.processes.push_back(process);
    }
    // One snapshot for all the cases; pairing snapshot[i] with cases[i] holds only while
    // EnumerateProcesses lists processes in the order they were pushed.
    const std::vector<ProcessInfo> snapshot = system.EnumerateProcesses();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The path names the failing case, since file names alone repeat in the table.
        EXPECT_EQ(cases[i].isGame, IsListedGame(system, lists, snapshot[i])) << cases[i].program.path;
    }
}

}  // namespace
