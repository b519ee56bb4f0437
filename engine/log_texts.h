#pragma once
// The language keys of every line the boost and restore log, and the two ways they are logged.
// The texts themselves live in the language files; those with arguments are filled only by
// FormatText, since a language file is untrusted input.
#include <initializer_list>
#include <string_view>

#include "engine/log_sink.h"
#include "lists/profiles.h"

namespace log_key {
inline constexpr const char* kServicesHeader = "LNG4";
inline constexpr const char* kServicesDone = "LNG5";
inline constexpr const char* kServiceStopped = "LNG8";  // service name, the text of kServiceWord
inline constexpr const char* kServiceWord = "LNG9";
inline constexpr const char* kServiceStarted = "LNG11";  // service name, the text of kServiceWord
inline constexpr const char* kServicesStarted = "LNG12";
inline constexpr const char* kProgramsHeader = "LNG14";  // heads both phases that act on programs
inline constexpr const char* kProgramsEnded = "LNG15";
inline constexpr const char* kProgramEnded = "LNG16";  // executable file name
inline constexpr const char* kProgramsLaunched = "LNG17";
inline constexpr const char* kProgramLaunched = "LNG18";  // executable file name
inline constexpr const char* kMemoryHeader = "LNG25";
inline constexpr const char* kMemoryReleased = "LNG26";
inline constexpr const char* kMemoryTaking = "LNG27";     // amount, total physical memory
inline constexpr const char* kMemoryAvailable = "LNG53";  // available memory before, after the phase
inline constexpr const char* kMemoryShort = "LNG76";      // the amount taken when the heap gave out
inline constexpr const char* kPrioritiesRaised = "LNG36";
inline constexpr const char* kProgramRaised = "LNG37";  // executable file name
inline constexpr const char* kPrioritiesRestored = "LNG38";
inline constexpr const char* kPriorityRestored = "LNG39";      // executable file name
inline constexpr const char* kRecordNotWritten = "LNG41";      // state file name
inline constexpr const char* kServiceNotRestored = "LNG42";    // service name
inline constexpr const char* kServiceStillStopping = "LNG90";  // service name
inline constexpr const char* kProgramNotRestored = "LNG43";    // executable file name
inline constexpr const char* kProgramsLaunchLater = "LNG44";
inline constexpr const char* kProgramsShellLost = "LNG91";
inline constexpr const char* kPriorityRefused = "LNG45";  // executable file name, the recorded class
inline constexpr const char* kRecordsKept = "LNG54";      // state file name
inline constexpr const char* kNotRecordable = "LNG55";    // service name or executable file name
inline constexpr const char* kProgramGone = "LNG56";      // executable file name
inline constexpr const char* kRaiseRefused = "LNG80";     // executable file name
// Records of programs ended for other users, left for their owners: how many, whose (names).
inline constexpr const char* kOthersProgramsKept = "LNG140";
// What a boost did: services stopped, programs ended, programs raised, memory before, after, the
// power plan, whose boost (each filled by SummaryText).
inline constexpr const char* kBoostSummary = "LNG141";
inline constexpr const char* kSummaryTitle = "LNG142";  // the balloon's title
inline constexpr const char* kSummaryPlanUnchanged = "LNG143";
inline constexpr const char* kSummaryDefaultLists = "LNG144";
inline constexpr const char* kSummaryManualBoost = "LNG145";
inline constexpr const char* kSummaryUnknown = "LNG146";
// The check a few seconds after a restore.
inline constexpr const char* kCheckAllBack = "LNG147";            // the number of changes
inline constexpr const char* kCheckNotUndone = "LNG148";          // name
inline constexpr const char* kCheckStoppedAgain = "LNG149";       // service name
inline constexpr const char* kCheckServiceNotRunning = "LNG150";  // service name
inline constexpr const char* kCheckProgramNotRunning = "LNG151";  // executable file name
inline constexpr const char* kCheckClassDiffers = "LNG152";       // file name, the class given back
// The power plan: a boost's outcomes, then a restore's, then the check's.
inline constexpr const char* kPlanSwitched = "LNG230";             // the plan's name, the name of the one before
inline constexpr const char* kPlanUnreadable = "LNG231";           // the active plan cannot be read
inline constexpr const char* kPlanMissing = "LNG232";              // the GUID asked for
inline constexpr const char* kPlanNotUnderstood = "LNG233";        // the setting as written
inline constexpr const char* kPlanRefused = "LNG234";              // the plan's name
inline constexpr const char* kPlanAlreadyActive = "LNG239";        // the plan's name
inline constexpr const char* kPlanRecordWaiting = "LNG240";        // an earlier switch waits for a restore
inline constexpr const char* kPlanBack = "LNG235";                 // the plan's name
inline constexpr const char* kPlanUserChose = "LNG236";            // the name of the plan the user chose
inline constexpr const char* kPlanKept = "LNG237";                 // the record waits for the next restore
inline constexpr const char* kPlanGone = "LNG238";                 // the recorded plan's GUID
inline constexpr const char* kPlanRecordNotUnderstood = "LNG241";  // the line as found
inline constexpr const char* kCheckPlanDiffers = "LNG242";         // the GUID of the plan set back
// The preview of a boost; it changes nothing.
inline constexpr const char* kPreviewHeader = "LNG64";
inline constexpr const char* kProfilePreviewHeader = "LNG252";  // the profile's name
inline constexpr const char* kNoSuchProfile = "LNG253";         // the name asked for
inline constexpr const char* kPreviewPlanSwitch = "LNG254";     // the plan's name, the active one's
inline constexpr const char* kPreviewStop = "LNG65";            // service name, list file, line
inline constexpr const char* kPreviewEnd = "LNG66";             // executable file name, list file, line
inline constexpr const char* kPreviewRaise = "LNG67";           // executable file name, list file, line
inline constexpr const char* kPreviewSparedService = "LNG68";   // name, exclusion file, line, list file, line
inline constexpr const char* kPreviewSparedProgram = "LNG69";   // name, exclusion file, line, list file, line
inline constexpr const char* kPreviewDone = "LNG70";
// Per-game profiles.
inline constexpr const char* kProfileNameRefused = "LNG200";  // the name as given
inline constexpr const char* kProfileNotFound = "LNG201";     // the name as given
inline constexpr const char* kGameProfile = "LNG202";         // game's file name, profile, its games.lst
// game's file name, profile, its games.lst, the other profiles naming the game
inline constexpr const char* kGameProfileFirstByName = "LNG203";
}  // namespace log_key

// A time-stamped line: the language text of key, filled with arguments when there are any.
void LogText(ILogSink& log, const char* key, std::initializer_list<std::string_view> arguments = {});
// The unstamped empty line that sets off each phase.
void LogGap(ILogSink& log);

// The line that says which profile a game got and why: its games.lst names it, and when other
// profiles name it too, that it came first by name. Nothing for a game of the default lists.
void LogGameProfileChoice(ILogSink& log, std::string_view gameFileName, const GameProfileChoice& choice);
