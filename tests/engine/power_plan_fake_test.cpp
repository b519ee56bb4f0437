// The power plan's switch and its undoing against the fake system: a plan that can be read and
// switched, which Wine cannot show (it cannot read the active plan).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/boost_plan.h"
#include "engine/boost_run.h"
#include "engine/power_plan_decisions.h"
#include "engine/restore_check.h"
#include "engine/restore_run.h"
#include "lists/profiles.h"
#include "lists/record_details.h"
#include "lists/state_files.h"
#include "tests/engine/fake_system_control.h"
#include "tests/engine/recording_log_sink.h"
#include "tests/engine/test_environment.h"

namespace {

constexpr std::uint64_t kSmallMachine = 20ull * 1024 * 1024;
// A third installed plan that neither keyword names, used as the user's own choice and as a
// profile's plan.
constexpr const char* kQuietPlan = "a1841308-3541-4fab-bc81-f71556f20b4a";
// The record a switch from Balanced to High performance leaves on disk: the plan before, three "*"
// fields, the boost's plan, then CRLF.
const std::string kSwitchRecord = std::string(kBalancedPlan) + "|*|*|*|" + kHighPerformancePlan + "\r\n";

// Each test starts with a fake system that has three plans installed and Balanced active.
class PowerPlanWithFake : public ::testing::Test {
protected:
    void SetUp() override {
        system.totalMemory = kSmallMachine;
        system.powerPlans = {
            {kBalancedPlan, "Balanced"}, {kHighPerformancePlan, "High performance"}, {kQuietPlan, "Quiet"}};
        system.activePowerPlan = kBalancedPlan;
    }
    void SetPlanSetting(const std::string& value) {
        folder.Write("Settings.ini", "[Settings]\r\nPowerPlan=" + value + "\r\n");
    }
    // Runs every boost phase as a user boost. A given callersPlan overrides both the settings file
    // and any profile, and an empty string asks for no switch.
    BoostSummary Boost(const std::optional<std::string>& callersPlan = std::nullopt) {
        BoostLists lists;
        return RunBoostPhases(system, log, lists, folder.Path(), folder.File("Settings.ini"), BoostCause::User,
                              SubjectReads::WhenNeeded, nullptr, nullptr, profile, true, callersPlan);
    }
    // Runs the restore phases, collecting what was set back into undone. A non-null only limits
    // the restore to those changes.
    RestoreOutcome Restore(const std::set<ChangeKey>* only = nullptr) {
        return RunRestorePhases(system, log, folder.Path(), kStopWaitBudgetMs, &undone, only);
    }
    // The lines of the power plan's keys, LNG230 to LNG242 and the preview's LNG254, in order.
    std::vector<LogLine> PlanLines() const { return PlanLinesOf(log); }
    // Only lines that begin with "LNG" are parsed. atoi stops at the space, so "LNG235 Balanced"
    // gives 235, and any other line counts as key 0 and is dropped.
    static std::vector<LogLine> PlanLinesOf(const RecordingLogSink& sink) {
        std::vector<LogLine> found;
        for (const LogLine& line : sink.lines) {
            const int key = line.text.rfind("LNG", 0) == 0 ? std::atoi(line.text.c_str() + 3) : 0;
            if ((key >= 230 && key <= 242) || key == 254) found.push_back(line);
        }
        return found;
    }

    TestFolder folder;
    FakeSystemControl system;
    RecordingLogSink log;
    std::vector<UndoneChange> undone;
    // Null means no profile. A test points this at a local Profile to boost with it.
    const Profile* profile = nullptr;
};

TEST_F(PowerPlanWithFake, RecordsThePlanBeforeSwitchingAndTheRestoreSetsItBackAndChecksIt) {
    SetPlanSetting("HighPerformance");
    std::string recordAtSwitch = kMissingFile;
    // The fake calls this hook before each change, so the record file is read just before the
    // switch to High performance. kMissingFile stays only if that switch never happens.
    system.beforeChange = [&](const std::string& subject) {
        if (subject == kHighPerformancePlan) recordAtSwitch = folder.Read(kPowerPlanFile);
    };
    const BoostSummary summary = Boost();
    EXPECT_EQ(kSwitchRecord, recordAtSwitch) << "the record is on disk before the switch";
    EXPECT_EQ(kHighPerformancePlan, system.activePowerPlan);
    EXPECT_EQ("High performance", summary.powerPlan);
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG230 High performance Balanced")}), PlanLines());
    const auto details = ReadDetailLines(folder.Path(), kPowerPlanFile);
    ASSERT_EQ(1u, details.size());
    RecordDetails detail;
    ASSERT_TRUE(ParseDetailsLine(details[0], detail));
    EXPECT_EQ(OwnerKind::Manual, detail.owner.kind);
    // The details file holds the same record without its trailing CRLF.
    EXPECT_EQ(kSwitchRecord.substr(0, kSwitchRecord.size() - 2), detail.record);

    log.lines.clear();
    EXPECT_EQ(RestoreOutcome::Done, Restore());
    EXPECT_EQ(kBalancedPlan, system.activePowerPlan);
    // The plan is set back in the restore's last phase, so its LNG235 line follows the gap and
    // ends the log.
    EXPECT_EQ((std::vector<LogLine>{Gap(), Stamped("LNG235 Balanced")}),
              std::vector<LogLine>(log.lines.end() - 2, log.lines.end()))
        << "the last phase";
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG235 Balanced")}), PlanLines());
    EXPECT_FALSE(folder.Exists(kPowerPlanFile));
    EXPECT_FALSE(folder.Exists(DetailsFileName(kPowerPlanFile)));
    ASSERT_EQ((std::vector<UndoneChange>{{UndoneKind::PowerPlan, kBalancedPlan, true}}), undone);

    log.lines.clear();
    // While Balanced is active, the check reports everything in order (LNG147 1). Once the user
    // has picked another plan, it names the plan that was set back (LNG242).
    LogRestoreCheck(log, undone, CheckUndoneChanges(system, undone));
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG147 1")}), log.lines);
    system.activePowerPlan = kQuietPlan;  // chosen again between the restore and its check
    log.lines.clear();
    LogRestoreCheck(log, undone, CheckUndoneChanges(system, undone));
    EXPECT_EQ((std::vector<LogLine>{Stamped(std::string("LNG242 ") + kBalancedPlan)}), log.lines);
}

// The caller's braced, upper-case GUID beats the file's HighPerformance. The record keeps Quiet,
// the plan active at the switch, as the one to go back to.
TEST_F(PowerPlanWithFake, TheCallersSettingWinsOverTheSettingsFile) {
    SetPlanSetting("HighPerformance");
    system.activePowerPlan = kQuietPlan;
    EXPECT_EQ("Balanced", Boost("{381B4222-F694-41F0-9685-FF5BB260DF2E}").powerPlan);
    EXPECT_EQ(std::vector<std::string>{kBalancedPlan}, system.planSwitches);
    EXPECT_EQ(std::string(kQuietPlan) + "|*|*|*|" + kBalancedPlan + "\r\n", folder.Read(kPowerPlanFile));
}

// Precedence runs caller first, then profile, then file. The restore between the two boosts sets
// Balanced back, which is why it appears as the second switch.
TEST_F(PowerPlanWithFake, AProfilesPlanWinsOverTheSettingsFileAndTheCallersWinsOverBoth) {
    SetPlanSetting("HighPerformance");
    Profile quiet{"Quiet", folder.File("profiles\\Quiet"), {}, {}};
    quiet.settings.powerPlan = kQuietPlan;
    quiet.settings.inherit = false;  // the plan holds with or without the default lists
    profile = &quiet;
    EXPECT_EQ("Quiet", Boost().powerPlan);
    EXPECT_EQ(Restore(), RestoreOutcome::Done);
    EXPECT_EQ("High performance", Boost(std::string("HighPerformance")).powerPlan);
    EXPECT_EQ((std::vector<std::string>{kQuietPlan, kBalancedPlan, kHighPerformancePlan}), system.planSwitches)
        << "the profile's plan, the one given back, then the caller's";
}

TEST_F(PowerPlanWithFake, WhenTheBoostLeavesThePlanAloneItSaysWhyInOneLineAndRecordsNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> callersPlan;  // none: the settings file's HighPerformance
        void (*prepare)(FakeSystemControl&);
        std::vector<LogLine> lines;
    };
    const auto nothing = [](FakeSystemControl&) {};
    const Case cases[] = {
        {"the caller asks for none", std::string(), nothing, {}},
        {"not a plan", std::string("Turbo"), nothing, {Stamped("LNG233 Turbo")}},
        {"a plan this PC does not have",
         std::string("11111111-2222-3333-4444-555555555555"),
         nothing,
         {Stamped("LNG232 11111111-2222-3333-4444-555555555555")}},
        {"the active plan cannot be read",
         std::nullopt,
         [](FakeSystemControl& s) { s.plansReadable = false; },
         {Stamped("LNG231")}},
        {"already on the asked plan",
         std::nullopt,
         [](FakeSystemControl& s) { s.activePowerPlan = kHighPerformancePlan; },
         {Stamped("LNG239 High performance")}},
        {"Windows refuses the switch",
         std::nullopt,
         [](FakeSystemControl& s) { s.refusesPlanSwitch = true; },
         {Stamped("LNG234 High performance")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the fake is rebuilt and SetUp rerun before each case
        // changes it.
        system = FakeSystemControl();
        log.lines.clear();
        SetUp();
        SetPlanSetting("HighPerformance");
        c.prepare(system);
        const std::string before = system.activePowerPlan;
        EXPECT_EQ("", Boost(c.callersPlan).powerPlan);
        EXPECT_EQ(c.lines, PlanLines());
        EXPECT_TRUE(system.planSwitches.empty());
        EXPECT_EQ(before, system.activePowerPlan);
        // A boost that leaves the plan alone writes no record, so a later restore has nothing of
        // the plan to undo.
        EXPECT_EQ(0u, CountStateFileRecords(folder.File(kPowerPlanFile)));
        // Nothing of the plan for a restore to do, and so nothing it says of it.
        log.lines.clear();
        EXPECT_EQ(RestoreOutcome::Done, Restore());
        EXPECT_TRUE(PlanLines().empty());
        EXPECT_TRUE(undone.empty());
        EXPECT_FALSE(folder.Exists(kPowerPlanFile));
    }
}

// The preview decides the plan as the boost does and says so in the same words; only a switch is
// said as what a boost would do.
TEST_F(PowerPlanWithFake, ThePreviewSaysWhatTheBoostThenDoesWithThePlan) {
    // Each case checks that the preview's step and lines match what the following boost does. A
    // switch is the only case where the boost's line (LNG230) differs from the preview's (LNG254).
    struct Case {
        const char* name;
        const char* setting;
        void (*prepare)(FakeSystemControl&, TestFolder&);
        PlanSwitchStep step;
        std::vector<LogLine> previewLines;
    };
    const auto nothing = [](FakeSystemControl&, TestFolder&) {};
    const Case cases[] = {
        {"a switch", "HighPerformance", nothing, PlanSwitchStep::Switch, {Stamped("LNG254 High performance Balanced")}},
        {"no setting", "", nothing, PlanSwitchStep::LeaveAlone, {}},
        {"not a plan", "Turbo", nothing, PlanSwitchStep::NotUnderstood, {Stamped("LNG233 Turbo")}},
        {"a plan this PC does not have",
         "11111111-2222-3333-4444-555555555555",
         nothing,
         PlanSwitchStep::Missing,
         {Stamped("LNG232 11111111-2222-3333-4444-555555555555")}},
        {"the active plan cannot be read",
         "HighPerformance",
         [](FakeSystemControl& s, TestFolder&) { s.plansReadable = false; },
         PlanSwitchStep::Unreadable,
         {Stamped("LNG231")}},
        {"already on the asked plan",
         "HighPerformance",
         [](FakeSystemControl& s, TestFolder&) { s.activePowerPlan = kHighPerformancePlan; },
         PlanSwitchStep::AlreadyActive,
         {Stamped("LNG239 High performance")}},
        {"an earlier switch waits for a restore",
         "HighPerformance",
         [](FakeSystemControl&, TestFolder& f) { f.Write(kPowerPlanFile, kSwitchRecord); },
         PlanSwitchStep::RecordWaiting,
         {Stamped("LNG240")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system = FakeSystemControl();
        log.lines.clear();
        SetUp();
        ::DeleteFileA(folder.File(kPowerPlanFile).c_str());
        SetPlanSetting(c.setting);
        c.prepare(system, folder);

        BoostLists lists;
        const BoostPlan plan = PlanBoost(system, lists, folder.Path());
        EXPECT_EQ(c.step, plan.powerPlan.step);
        // The plan's source names both the setting text and the file it came from.
        EXPECT_EQ(c.setting, plan.powerPlanSource.setting);
        EXPECT_EQ("Settings.ini", plan.powerPlanSource.file);
        RecordingLogSink preview;
        LogBoostPlan(system, preview, plan);
        EXPECT_EQ(c.previewLines, PlanLinesOf(preview));
        // The preview must only plan and log, never switch.
        EXPECT_TRUE(system.planSwitches.empty()) << "the preview switched";

        const std::string switched = Boost().powerPlan;
        if (c.step == PlanSwitchStep::Switch) {
            EXPECT_EQ("High performance", switched);
            EXPECT_EQ((std::vector<LogLine>{Stamped("LNG230 High performance Balanced")}), PlanLines());
        } else {
            EXPECT_EQ("", switched);
            EXPECT_EQ(c.previewLines, PlanLines()) << "the boost says what the preview said";
        }
    }
}

TEST_F(PowerPlanWithFake, ThePreviewOfAProfileFollowsItsPlanAndNamesItsFile) {
    SetPlanSetting("HighPerformance");
    ::CreateDirectoryA(folder.File("profiles").c_str(), nullptr);
    ::CreateDirectoryA(folder.File("profiles\\Quiet").c_str(), nullptr);
    folder.Write("profiles\\Quiet\\profile.ini", std::string("[Profile]\r\nPowerPlan=") + kQuietPlan + "\r\n");
    const auto quiet = FindProfile(folder.Path(), "Quiet");
    ASSERT_TRUE(quiet);
    BoostLists lists;
    // Passing the profile makes its PowerPlan win over the settings file's HighPerformance.
    const BoostPlan plan = PlanBoost(system, lists, folder.Path(), &*quiet);
    EXPECT_EQ(PlanSwitchStep::Switch, plan.powerPlan.step);
    EXPECT_EQ(kQuietPlan, plan.powerPlan.asked);
    // The source file is given relative to the folder, so the preview can name the profile's own
    // file.
    EXPECT_EQ("profiles\\Quiet\\profile.ini", plan.powerPlanSource.file);
}

// With the plan's name unreadable and the plans unlistable, the switch is still attempted, and the
// summary shows the plan by its GUID.
TEST_F(PowerPlanWithFake, APlanNamedByNothingButItsGuidIsShownByIt) {
    system.powerPlans[kHighPerformancePlan] = "";  // the name cannot be read
    system.plansListable = false;                  // nor the plans listed: the switch is tried
    SetPlanSetting("highperformance");
    EXPECT_EQ(kHighPerformancePlan, Boost().powerPlan);
    EXPECT_EQ(kHighPerformancePlan, system.activePowerPlan);
}

// A plan that was deleted since the boost still finishes the restore: the record is dropped,
// LNG238 names the plan, and undone marks it false. A record with non-GUID fields is reported with
// LNG241, dropped, and no plan is touched. An unreadable active plan or a refused switch keeps the
// record for a later restore.
TEST_F(PowerPlanWithFake, TheRestoreSetsBackOnlyWhatTheUserLeftAndKeepsWhatItCannotDoNow) {
    struct Case {
        const char* name;
        std::string record;
        void (*prepare)(FakeSystemControl&);
        RestoreOutcome outcome;
        std::vector<LogLine> lines;
        std::string activeAfter;
        bool recordKept;
        std::vector<UndoneChange> undone;
    };
    const Case cases[] = {
        {"the boost's plan still active",
         kSwitchRecord,
         [](FakeSystemControl& s) { s.activePowerPlan = kHighPerformancePlan; },
         RestoreOutcome::Done,
         {Gap(), Stamped("LNG235 Balanced")},
         kBalancedPlan,
         false,
         {{UndoneKind::PowerPlan, kBalancedPlan, true}}},
        {"the plan before active again",
         kSwitchRecord,
         [](FakeSystemControl& s) { s.activePowerPlan = kBalancedPlan; },
         RestoreOutcome::Done,
         {Gap(), Stamped("LNG235 Balanced")},
         kBalancedPlan,
         false,
         {{UndoneKind::PowerPlan, kBalancedPlan, true}}},
        {"the user chose another plan meanwhile",
         kSwitchRecord,
         [](FakeSystemControl& s) { s.activePowerPlan = kQuietPlan; },
         RestoreOutcome::Done,
         {Gap(), Stamped("LNG236 Quiet")},
         kQuietPlan,
         false,
         {}},
        {"the active plan cannot be read",
         kSwitchRecord,
         [](FakeSystemControl& s) {
             s.activePowerPlan = kHighPerformancePlan;
             s.plansReadable = false;
         },
         RestoreOutcome::RecordsKept,
         {Gap(), Stamped("LNG237")},
         kHighPerformancePlan,
         true,
         {}},
        {"Windows refuses to set it back now",
         kSwitchRecord,
         [](FakeSystemControl& s) {
             s.activePowerPlan = kHighPerformancePlan;
             s.refusesPlanSwitch = true;
         },
         RestoreOutcome::RecordsKept,
         {Gap(), Stamped("LNG237")},
         kHighPerformancePlan,
         true,
         {}},
        {"the plan before deleted since",
         kSwitchRecord,
         [](FakeSystemControl& s) {
             s.activePowerPlan = kHighPerformancePlan;
             s.powerPlans.erase(kBalancedPlan);
         },
         RestoreOutcome::Done,
         {Gap(), Stamped(std::string("LNG238 ") + kBalancedPlan)},
         kHighPerformancePlan,
         false,
         {{UndoneKind::PowerPlan, kBalancedPlan, false}}},
        {"a line no boost writes",
         "balanced|*|*|*|high\r\n",
         [](FakeSystemControl&) {},
         RestoreOutcome::Done,
         {Gap(), Stamped("LNG241 balanced|*|*|*|high")},
         kBalancedPlan,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system = FakeSystemControl();
        SetUp();
        log.lines.clear();
        undone.clear();
        // The record is written before prepare runs, so each case's fake state applies to an
        // existing record.
        folder.Write(kPowerPlanFile, c.record);
        c.prepare(system);
        EXPECT_EQ(c.outcome, Restore());
        EXPECT_EQ(c.lines, log.lines);
        EXPECT_EQ(c.activeAfter, system.activePowerPlan);
        // A kept record must be left byte for byte as written, and a dropped one must be gone.
        EXPECT_EQ(c.recordKept ? c.record : kMissingFile, folder.Read(kPowerPlanFile));
        EXPECT_EQ(c.undone, undone);
    }
}

// The first restore is refused, so the record stays. A boost in the meantime finds it waiting
// (LNG240) and neither switches nor overwrites it. The next restore then goes back to Balanced,
// the plan first recorded.
TEST_F(PowerPlanWithFake, ARecordKeptByOneRestoreIsActedOnByTheNextAndNoBoostRecordsOverIt) {
    SetPlanSetting("HighPerformance");
    Boost();
    system.refusesPlanSwitch = true;
    EXPECT_EQ(RestoreOutcome::RecordsKept, Restore());
    EXPECT_EQ(kSwitchRecord, folder.Read(kPowerPlanFile));

    // A boost meanwhile keeps the plan first written down as the one to go back to.
    system.refusesPlanSwitch = false;
    log.lines.clear();
    SetPlanSetting(kQuietPlan);
    EXPECT_EQ("", Boost().powerPlan);
    EXPECT_EQ((std::vector<LogLine>{Stamped("LNG240")}), PlanLines());
    EXPECT_EQ(kSwitchRecord, folder.Read(kPowerPlanFile));

    EXPECT_EQ(RestoreOutcome::Done, Restore());
    EXPECT_EQ(kBalancedPlan, system.activePowerPlan);
    EXPECT_FALSE(folder.Exists(kPowerPlanFile));
}

TEST_F(PowerPlanWithFake, ARestoreOfChosenChangesLeavesThePlanUnlessItIsChosen) {
    folder.Write(kPowerPlanFile, kSwitchRecord);
    system.activePowerPlan = kHighPerformancePlan;
    const std::set<ChangeKey> servicesOnly = {{ChangeKind::StopService, "spooler"}};
    // A restore limited to a service stop leaves both the plan record and the active plan
    // untouched.
    EXPECT_EQ(RestoreOutcome::Done, Restore(&servicesOnly));
    EXPECT_EQ(kSwitchRecord, folder.Read(kPowerPlanFile));
    EXPECT_EQ(kHighPerformancePlan, system.activePowerPlan);
    // Choosing the plan needs only the SwitchPowerPlan kind, with an empty subject.
    const std::set<ChangeKey> withPlan = {{ChangeKind::SwitchPowerPlan, ""}};
    EXPECT_EQ(RestoreOutcome::Done, Restore(&withPlan));
    EXPECT_EQ(kBalancedPlan, system.activePowerPlan);
}

}  // namespace
