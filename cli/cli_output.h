#pragma once
// What tarvelo-cli prints and the exit code it ends with: plain text for people, JSON for scripts.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_pipe/pipe_protocol.h"

// The exit codes, as --help and the README list them.
namespace cli_exit {
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;      // another run works, or nothing is to be done now
inline constexpr int kNotRunning = 2;   // the tray program does not run in this session
inline constexpr int kRecordsKept = 3;  // done, but something could not be undone: its record stays
inline constexpr int kUsage = 4;        // the command line is not understood
inline constexpr int kNoAnswer = 5;     // no answer that can be trusted (see --help)
}  // namespace cli_exit

int ExitCodeFor(PipeResult result);

// A JSON string literal of text (UTF-8 passes through; quotes, backslashes and controls escaped).
std::string JsonString(std::string_view text);

// The plain-text line of a preview item reply. profile: the profile previewed ("": the lists beside
// the program); a line of the lists beside the program is then marked inherited.
std::string PreviewItemText(const PipeReply& item, const std::string& profile);
// The JSON object of a preview item reply.
std::string PreviewItemJson(const PipeReply& item, const std::string& profile);
// The JSON object of status fields; digits become numbers, "yes"/"no" become true/false.
std::string StatusJson(const std::vector<std::pair<std::string, std::string>>& fields);

extern const char* const kUsageText;
