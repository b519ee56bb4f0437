// The details a boost keeps beside its records (owner, user, raised process) and what the restore
// does with them, against the fake system: state files of the older format restore as before, a
// raised process is opened by its id without a process list, and programs ended for another user
// wait for that user.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/paths.h"
#include "engine/boost_run.h"
#include "engine/restore_run.h"
#include "lists/record_details.h"
#include "lists/state_files.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

constexpr const char* kAnna = "S-1-5-21-7-7-7-1001";
constexpr const char* kBen = "S-1-5-21-7-7-7-1002";

FakeProcess Program(DWORD id, std::string path, DWORD priorityClass, std::uint64_t startTime = 0,
                    std::string user = kAnna) {
    FakeProcess process;
    process.info = {id, FileNameFromPath(path), std::move(path)};
    process.priorityClass = priorityClass;
    process.startTime = startTime;
    process.userSid = std::move(user);
    return process;
}

// The details line of a record of the user's boost.
std::string Detail(const char* user, DWORD processId, std::uint64_t startTime, const char* record) {
    RecordDetails details;
    details.owner.kind = OwnerKind::Manual;
    details.userSid = user;
    details.processId = processId;
    details.startTime = startTime;
    details.record = record;
    return DetailsLine(details);
}

std::vector<RecordDetails> DetailsIn(const TestFolder& folder, const char* stateFile) {
    std::vector<RecordDetails> all;
    for (const std::string& line : ReadDetailLines(folder.Path(), stateFile)) {
        RecordDetails details;
        EXPECT_TRUE(ParseDetailsLine(line, details)) << line;
        all.push_back(details);
    }
    return all;
}

class DetailsWithFake : public ::testing::Test {
protected:
    DetailsWithFake() {
        system.desktopUserSid = kAnna;
        system.accountNames = {{kBen, "PC\\ben"}};
    }
    RestoreOutcome Restore() { return RunRestorePhases(system, log, folder.Path()); }

    TestFolder folder;
    FakeSystemControl system;
    RecordingLogSink log;
    BoostLists lists;
};

// The state files keep the older line format byte for byte; what is new goes beside them.
TEST_F(DetailsWithFake, ABoostWritesTheOlderLinesAndTheirDetailsBeside) {
    folder.Write("services.lst", "SvcA,*,*\r\n");
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "game.exe,*,*,*\r\n");
    system.services = {{{"SvcA", "A", ""}}};
    system.processes = {Program(7, "C:\\apps\\chat.exe", NORMAL_PRIORITY_CLASS, 11, kBen),
                        Program(8, "C:\\games\\game.exe", IDLE_PRIORITY_CLASS, 12345)};
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));

    EXPECT_EQ("SvcA\r\n", folder.Read(kServicesStoppedFile));
    EXPECT_EQ("C:\\apps\\chat.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ("C:\\games\\game.exe|*|*|*|64\r\n", folder.Read(kRaisedPriorityFile));
    const RecordOwner manual{OwnerKind::Manual, ""};
    EXPECT_EQ((std::vector<RecordDetails>{{manual, kAnna, 0, 0, "SvcA"}}), DetailsIn(folder, kServicesStoppedFile));
    // An ended program's details name the user it ran as, not the one at the desktop.
    EXPECT_EQ((std::vector<RecordDetails>{{manual, kBen, 0, 0, "C:\\apps\\chat.exe"}}),
              DetailsIn(folder, kProcessStoppedFile));
    EXPECT_EQ((std::vector<RecordDetails>{{manual, kAnna, 8, 12345, "C:\\games\\game.exe|*|*|*|64"}}),
              DetailsIn(folder, kRaisedPriorityFile));

    // The details go with their lines; chat.exe is Ben's and waits for him, with its details.
    Restore();
    EXPECT_FALSE(folder.Exists(DetailsFileName(kServicesStoppedFile)));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kRaisedPriorityFile)));
    EXPECT_EQ("C:\\apps\\chat.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ((std::vector<RecordDetails>{{manual, kBen, 0, 0, "C:\\apps\\chat.exe"}}),
              DetailsIn(folder, kProcessStoppedFile));
    EXPECT_TRUE(system.launched.empty());
}

TEST_F(DetailsWithFake, ABoostAGameSetOffNamesTheGamesProfileAsOwner) {
    folder.Write("services.lst", "SvcA,*,*\r\n");
    system.services = {{{"SvcA", "A", ""}}};
    const RecordOwner shooter{OwnerKind::Profile, "Shooter"};
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder), BoostCause::GameStarted,
                   SubjectReads::WhenNeeded, &shooter);
    const auto details = DetailsIn(folder, kServicesStoppedFile);
    ASSERT_EQ(1u, details.size());
    EXPECT_EQ(shooter, details[0].owner);
}

// A raise recorded with its process is undone by opening that process: no process list, and only
// while the id still belongs to the process raised (same start time and path: an id passed on
// within the clock's tick keeps the start time).
TEST_F(DetailsWithFake, APriorityRecordedWithItsProcessIsRestoredWithoutAProcessList) {
    folder.Write(kRaisedPriorityFile,
                 "C:\\games\\game.exe|*|*|*|64\r\n"
                 "C:\\games\\reused.exe|*|*|*|64\r\n"
                 "C:\\games\\ended.exe|*|*|*|64\r\n");
    folder.Write(DetailsFileName(kRaisedPriorityFile),
                 Detail(kAnna, 8, 500, "C:\\games\\game.exe|*|*|*|64") + "\r\n" +
                     Detail(kAnna, 9, 600, "C:\\games\\reused.exe|*|*|*|64") + "\r\n" +
                     Detail(kAnna, 11, 800, "C:\\games\\ended.exe|*|*|*|64") + "\r\n");
    system.processes = {Program(8, "C:\\Games\\GAME.exe", HIGH_PRIORITY_CLASS, 500),
                        Program(9, "C:\\games\\reused.exe", HIGH_PRIORITY_CLASS, 601),   // started after
                        Program(10, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 700),    // another instance
                        Program(11, "C:\\tools\\other.exe", HIGH_PRIORITY_CLASS, 800)};  // another program
    EXPECT_EQ(RestoreOutcome::Done, Restore());

    EXPECT_EQ(0, system.snapshots);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[0].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[1].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[2].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[3].priorityClass);
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG39 GAME.exe"), Stamped("LNG38")}), log.lines);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kRaisedPriorityFile)));
}

// State files of the older version, with no details beside them (or stale ones that name other
// lines): every instance of the recorded path gets its class back, as before.
TEST_F(DetailsWithFake, OlderPriorityLinesStillRestoreEveryInstance) {
    folder.Write(kRaisedPriorityFile, "C:\\games\\game.exe|*|*|*|64\r\n");
    folder.Write(DetailsFileName(kRaisedPriorityFile), Detail(kAnna, 8, 500, "C:\\games\\old.exe|*|*|*|64") + "\r\n");
    system.processes = {Program(8, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 999),
                        Program(10, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 700)};
    Restore();
    EXPECT_EQ(1, system.snapshots);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[0].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[1].priorityClass);
}

TEST_F(DetailsWithFake, ProgramsEndedForAnotherUserWaitForThem) {
    folder.Write(kProcessStoppedFile,
                 "C:\\apps\\a.exe\r\n"
                 "C:\\apps\\bens.exe\r\n"
                 "C:\\apps\\old.exe\r\n"
                 "C:\\apps\\service.exe\r\n"
                 "C:\\apps\\b.exe\r\n");
    folder.Write(DetailsFileName(kProcessStoppedFile), Detail(kAnna, 0, 0, "C:\\apps\\a.exe") + "\r\n" +
                                                           Detail(kBen, 0, 0, "C:\\apps\\bens.exe") + "\r\n" +
                                                           Detail("S-1-5-18", 0, 0, "C:\\apps\\service.exe") + "\r\n" +
                                                           Detail(kAnna, 0, 0, "C:\\apps\\b.exe") + "\r\n");
    EXPECT_EQ(RestoreOutcome::Done, Restore());

    // old.exe has no details (an older version's line): taken as before.
    EXPECT_EQ(
        (std::vector<std::string>{"C:\\apps\\b.exe", "C:\\apps\\service.exe", "C:\\apps\\old.exe", "C:\\apps\\a.exe"}),
        system.launched);
    EXPECT_EQ("C:\\apps\\bens.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG14"), Stamped("LNG140 1 PC\\ben"), Stamped("LNG18 b.exe"),
                                    Stamped("LNG18 service.exe"), Stamped("LNG18 old.exe"), Stamped("LNG18 a.exe"),
                                    Stamped("LNG17")}),
              log.lines);

    // Ben's own restore takes it.
    system.desktopUserSid = kBen;
    system.launched.clear();
    log.lines.clear();
    Restore();
    EXPECT_EQ((std::vector<std::string>{"C:\\apps\\bens.exe"}), system.launched);
    EXPECT_FALSE(folder.Exists(kProcessStoppedFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kProcessStoppedFile)));
}

// A boost after a restore that left lines pairs its new details with its new lines only: the
// details of lines gone since are dropped first.
TEST_F(DetailsWithFake, ANewBoostDropsTheDetailsOfLinesNoLongerThere) {
    folder.Write(kProcessStoppedFile, "C:\\apps\\bens.exe\r\n");
    folder.Write(DetailsFileName(kProcessStoppedFile), Detail(kAnna, 0, 0, "C:\\apps\\chat.exe") + "\r\n" +
                                                           Detail(kBen, 0, 0, "C:\\apps\\bens.exe") + "\r\n");
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    system.processes = {Program(7, "C:\\apps\\chat.exe", NORMAL_PRIORITY_CLASS, 1, kAnna)};
    RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder));

    EXPECT_EQ("C:\\apps\\bens.exe\r\nC:\\apps\\chat.exe\r\n", folder.Read(kProcessStoppedFile));
    const auto details = DetailsIn(folder, kProcessStoppedFile);
    ASSERT_EQ(2u, details.size());
    EXPECT_EQ(kBen, details[0].userSid);
    EXPECT_EQ("C:\\apps\\chat.exe", details[1].record);
    EXPECT_EQ(kAnna, details[1].userSid);
}

}  // namespace

namespace {

// What a game's end undoes (boost_session.h): the records of the chosen changes only, in any
// letter case; every other line stays where it was, with its details, for the next restore.
TEST_F(DetailsWithFake, ARestoreOfChosenChangesLeavesEveryOtherLine) {
    folder.Write(kServicesStoppedFile, "SvcA\r\nSvcB\r\nSvcC\r\n");
    folder.Write(kProcessStoppedFile, "C:\\apps\\a.exe\r\nC:\\apps\\b.exe\r\n");
    folder.Write(kRaisedPriorityFile, "C:\\games\\game.exe|*|*|*|64\r\nC:\\games\\other.exe|*|*|*|64\r\n");
    folder.Write(DetailsFileName(kRaisedPriorityFile), Detail(kAnna, 8, 500, "C:\\games\\game.exe|*|*|*|64") + "\r\n" +
                                                           Detail(kAnna, 9, 600, "C:\\games\\other.exe|*|*|*|64") +
                                                           "\r\n");
    system.services = {{{"SvcA", "A", ""}, false}, {{"SvcB", "B", ""}, false}, {{"SvcC", "C", ""}, false}};
    system.processes = {Program(8, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 500),
                        Program(9, "C:\\games\\other.exe", HIGH_PRIORITY_CLASS, 600)};
    // A raise by its process, as its details name it.
    const std::set<ChangeKey> gameEnded = {{ChangeKind::StopService, "svcb"},
                                           {ChangeKind::EndProgram, "c:\\apps\\b.exe"},
                                           RaiseKeyOf("C:\\games\\game.exe", 8, 500)};
    std::vector<UndoneChange> undone;
    EXPECT_EQ(RestoreOutcome::Done,
              RunRestorePhases(system, log, folder.Path(), kStopWaitBudgetMs, &undone, &gameEnded));

    EXPECT_EQ((std::vector<std::string>{"SvcB"}), system.startRequests);
    EXPECT_EQ((std::vector<std::string>{"C:\\apps\\b.exe"}), system.launched);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[0].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[1].priorityClass);
    EXPECT_EQ("SvcA\r\nSvcC\r\n", folder.Read(kServicesStoppedFile));
    EXPECT_EQ("C:\\apps\\a.exe\r\n", folder.Read(kProcessStoppedFile));
    EXPECT_EQ("C:\\games\\other.exe|*|*|*|64\r\n", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ(3u, undone.size());

    // The next full restore takes the rest, the raised process still by its recorded id.
    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ((std::vector<std::string>{"SvcB", "SvcC", "SvcA"}), system.startRequests);
    EXPECT_EQ(static_cast<DWORD>(IDLE_PRIORITY_CLASS), system.processes[1].priorityClass);
    EXPECT_EQ(0, system.snapshots);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kRaisedPriorityFile)));
}

// Two processes of one program raised from one class write two lines of one text, told apart only
// by their details' order. Undoing the first alone leaves the second line with its own details, so
// the next restore opens the second process, not the first again.
TEST_F(DetailsWithFake, AChosenRaiseOfTwoLikeLinesLeavesTheOtherLineItsOwnDetails) {
    const char* kLine = "C:\\games\\game.exe|*|*|*|32";
    folder.Write(kRaisedPriorityFile, std::string(kLine) + "\r\n" + kLine + "\r\n");
    folder.Write(DetailsFileName(kRaisedPriorityFile),
                 Detail(kAnna, 8, 500, kLine) + "\r\n" + Detail(kAnna, 9, 600, kLine) + "\r\n");
    system.processes = {Program(8, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 500),
                        Program(9, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 600)};
    const std::set<ChangeKey> first = {RaiseKeyOf("C:\\games\\game.exe", 8, 500)};
    EXPECT_EQ(RestoreOutcome::Done, RunRestorePhases(system, log, folder.Path(), kStopWaitBudgetMs, nullptr, &first));
    EXPECT_EQ(static_cast<DWORD>(NORMAL_PRIORITY_CLASS), system.processes[0].priorityClass);
    EXPECT_EQ(static_cast<DWORD>(HIGH_PRIORITY_CLASS), system.processes[1].priorityClass);
    const std::vector<RecordDetails> left = DetailsIn(folder, kRaisedPriorityFile);
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(9u, left[0].processId);

    RunRestorePhases(system, log, folder.Path());
    EXPECT_EQ(static_cast<DWORD>(NORMAL_PRIORITY_CLASS), system.processes[1].priorityClass);
    EXPECT_FALSE(folder.Exists(kRaisedPriorityFile));
}

}  // namespace

namespace {

// A boost joining a session: what a record of the session holds already is left as it is, so a
// raised game is not recorded a second time with the high class as its "original".
TEST_F(DetailsWithFake, ABoostJoiningASessionLeavesWhatItsRecordsHold) {
    folder.Write("services.lst", "Svc*,*,*\r\n");
    folder.Write("process.lst", "chat.exe,*,*,*\r\n");
    folder.Write("process_highPriority.lst", "*.exe,C:\\games\\*,*,*\r\n");
    folder.Write(kServicesStoppedFile, "SvcA\r\n");
    folder.Write(kRaisedPriorityFile, "C:\\games\\game.exe|*|*|*|32\r\n");
    system.services = {{{"SvcA", "A", ""}}, {{"SvcB", "B", ""}}};  // SvcA started again by hand
    system.processes = {Program(7, "C:\\apps\\chat.exe", NORMAL_PRIORITY_CLASS, 1),
                        Program(8, "C:\\games\\game.exe", HIGH_PRIORITY_CLASS, 500),
                        Program(9, "C:\\games\\second.exe", NORMAL_PRIORITY_CLASS, 600)};
    const std::set<ChangeKey> held = {{ChangeKind::StopService, "svca"},
                                      {ChangeKind::RaiseProgram, "c:\\games\\game.exe"}};
    const RecordOwner second{OwnerKind::Profile, "Strategy"};
    const BoostSummary summary = RunBoostPhases(system, log, lists, folder.Path(), TestSettings(folder),
                                                BoostCause::GameStarted, SubjectReads::WhenNeeded, &second, &held);

    EXPECT_TRUE(system.FindService("SvcA")->running);
    EXPECT_FALSE(system.FindService("SvcB")->running);
    EXPECT_EQ("SvcA\r\nSvcB\r\n", folder.Read(kServicesStoppedFile));
    EXPECT_EQ("C:\\games\\game.exe|*|*|*|32\r\nC:\\games\\second.exe|*|*|*|32\r\n", folder.Read(kRaisedPriorityFile));
    EXPECT_EQ(1u, summary.servicesStopped);
    EXPECT_EQ(1u, summary.programsRaised);
    const auto details = DetailsIn(folder, kRaisedPriorityFile);
    ASSERT_EQ(1u, details.size());
    EXPECT_EQ(second, details[0].owner);
    EXPECT_EQ(9u, details[0].processId);
}

}  // namespace
