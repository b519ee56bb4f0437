// tarvelo-cli: asks the tray program running in this session to boost, restore, preview or report
// its status over the command pipe, and prints the answer; reads the history file for `log`, the
// state files for `records` and the profile folders for `profiles` and `preview --game`, without the
// tray program.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/history_file.h"
#include "app/paths.h"
#include "cli/cli_output.h"
#include "cli/profile_commands.h"
#include "command_pipe/pipe_client.h"
#include "command_pipe/pipe_protocol.h"
#include "command_pipe/pipe_name.h"
#include "lists/profiles.h"
#include "lists/state_files.h"

namespace {

constexpr const char* kTrayProgramFile = "tarvelo.exe";
constexpr DWORD kBusyWaitMs = 5000;  // every pipe instance taken: wait this long for one
constexpr std::size_t kDefaultLogLines = 20;
constexpr std::size_t kMostLogLines = 100000;
constexpr std::string_view kRecordsCommand = "records";
constexpr std::string_view kProfilesCommand = "profiles";

// Straight to the handle: each line reaches a pipe or file at once, as a script reading a running
// boost expects, and the bytes stay UTF-8.
void Write(DWORD stream, std::string_view text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
void Out(const std::string& line) {
    Write(STD_OUTPUT_HANDLE, line + "\r\n");
}
void Err(const std::string& line) {
    Write(STD_ERROR_HANDLE, "tarvelo-cli: " + line + "\r\n");
}

struct Arguments {
    bool json = false;
    bool help = false;
    std::string command;
    std::size_t logLines = kDefaultLogLines;
    std::optional<std::string> profile;  // --profile NAME: boost and preview
    std::optional<std::string> game;     // --game PATH: preview
};

std::optional<std::size_t> ParseCount(std::string_view text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    const std::size_t count = std::strtoul(std::string(text).c_str(), nullptr, 10);
    if (count == 0 || count > kMostLogLines) return {};
    return count;
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
    Arguments arguments;
    std::vector<std::string_view> words;
    for (int index = 1; index < argc; ++index) {
        const std::string_view word = argv[index];
        const bool takesValue = word == "--profile" || word == "--game";
        if (takesValue && (index + 1 == argc || arguments.profile || arguments.game)) return {};
        if (word == "--json") {
            arguments.json = true;
        } else if (word == "--help" || word == "-h" || word == "/?") {
            arguments.help = true;
        } else if (word == "--profile") {
            arguments.profile = argv[++index];
        } else if (word == "--game") {
            arguments.game = argv[++index];
        } else {
            words.push_back(word);
        }
    }
    if (arguments.help) return arguments;
    if (words.empty()) return {};
    arguments.command = std::string(words[0]);
    const auto request = ParsePipeRequest(arguments.command);
    if (request && !request->profile.empty()) return {};  // a name comes only after --profile
    const bool takesProfile = request && (request->verb == PipeVerb::Boost || request->verb == PipeVerb::Preview);
    if (arguments.profile && !takesProfile) return {};
    if (arguments.game && !(request && request->verb == PipeVerb::Preview)) return {};
    if (arguments.command == "log") {
        if (words.size() > 2) return {};
        if (words.size() == 2) {
            const auto count = ParseCount(words[1]);
            if (!count) return {};
            arguments.logLines = *count;
        }
        return arguments;
    }
    if (words.size() != 1) return {};
    if (arguments.command == kRecordsCommand || arguments.command == kProfilesCommand) return arguments;
    if (!request) return {};
    return arguments;
}

int PrintLog(const Arguments& arguments) {
    const std::vector<std::string> lines = ReadHistoryTail(GetModuleFolder(), arguments.logLines);
    if (!arguments.json) {
        for (const std::string& line : lines) Out(line);
        return cli_exit::kDone;
    }
    std::string json = "{\"lines\":[";
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) json += ',';
        json += JsonString(lines[index]);
    }
    Out(json + "]}");
    return cli_exit::kDone;
}

// What each state file holds, read as the restore reads it, and whether anything waits: for the
// uninstaller, which must not remove what a boost has not undone, and for scripts.
int PrintRecords(const Arguments& arguments) {
    const std::string folder = GetModuleFolder();
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t total = 0;
    for (const auto& [field, file] :
         {std::pair{"services_recorded", kServicesStoppedFile}, std::pair{"programs_recorded", kProcessStoppedFile},
          std::pair{"priorities_recorded", kRaisedPriorityFile}, std::pair{"power_plan_recorded", kPowerPlanFile}}) {
        const std::size_t count = CountStateFileRecords(JoinPath(folder, file));
        total += count;
        fields.emplace_back(field, std::to_string(count));
    }
    if (arguments.json) {
        Out(StatusJson(fields));
    } else {
        for (const auto& [field, count] : fields) Out(field + ": " + count);
    }
    return total == 0 ? cli_exit::kDone : cli_exit::kRecordsKept;
}

int PrintProfiles(const Arguments& arguments) {
    if (arguments.json) {
        Out(ProfilesJson(GetModuleFolder()));
    } else {
        for (const std::string& line : ProfilesText(GetModuleFolder())) Out(line);
    }
    return cli_exit::kDone;
}

// The profile a request names, by the folder's own spelling; none, with the error said, when the
// name breaks the rule or no such profile is beside the program.
std::optional<std::string> ProfileToAskFor(const std::string& name) {
    if (!IsValidProfileName(name)) {
        Err("not a profile name: \"" + name + "\" (1 to 24 letters, digits, spaces, dots, dashes or underscores)");
        return std::nullopt;
    }
    const auto profile = FindProfile(GetModuleFolder(), name);
    if (!profile) {
        Err("no profile named " + name + " (tarvelo-cli profiles lists them)");
        return std::nullopt;
    }
    return profile->name;
}

// Prints the replies of one request as they come; the exit code follows from its end. game: the
// program preview --game asked about, already said in text.
int Converse(const Arguments& arguments, const PipeRequest& request, const GameResolution* game) {
    const PipeVerb verb = request.verb;
    const std::string trayProgram = JoinPath(GetModuleFolder(), kTrayProgramFile);
    CommandPipeClient client;
    switch (client.Connect(CommandPipeNameOfThisSession(), trayProgram, kBusyWaitMs)) {
    case PipeConnection::Connected: break;
    case PipeConnection::NotRunning:
        if (arguments.json) Out("{\"result\":\"not-running\"}");
        Err("Tarvelo is not running. Start it first (it needs administrator rights).");
        return cli_exit::kNotRunning;
    case PipeConnection::Untrusted:
        Err("the pipe is not served by " + trayProgram + " with administrator rights; its answer is not trusted");
        return cli_exit::kNoAnswer;
    case PipeConnection::Failed: Err("Tarvelo did not take the request"); return cli_exit::kNoAnswer;
    }
    if (!client.Send(PipeRequestText(request))) {
        Err("the request could not be sent");
        return cli_exit::kNoAnswer;
    }

    std::vector<std::pair<std::string, std::string>> status;
    std::vector<std::string> items;  // JSON objects of the preview
    const bool streams = verb == PipeVerb::Boost || verb == PipeVerb::Restore;
    while (const auto message = client.Read()) {
        const auto reply = ParsePipeReply(*message);
        if (!reply) continue;  // a reply of a newer tray program: nothing this one can show
        switch (reply->tag) {
        case ReplyTag::Line:
            Out(arguments.json ? "{\"line\":" + JsonString(reply->fields[0]) + "}" : reply->fields[0]);
            break;
        case ReplyTag::Status:
            status.emplace_back(reply->fields[0], reply->fields[1]);
            if (!arguments.json) Out(reply->fields[0] + ": " + reply->fields[1]);
            break;
        case ReplyTag::Item:
            if (arguments.json) {
                items.push_back(PreviewItemJson(*reply, request.profile));
            } else {
                Out(PreviewItemText(*reply, request.profile));
            }
            break;
        case ReplyTag::End: {
            const auto result = ParsePipeResult(reply->fields[0]);
            if (!result) return cli_exit::kNoAnswer;
            const std::string& reason = reply->fields[1];
            if (arguments.json) {
                std::string json = "{\"result\":" + JsonString(reply->fields[0]);
                if (!reason.empty()) json += ",\"reason\":" + JsonString(reason);
                if (verb == PipeVerb::Status) json += ",\"status\":" + StatusJson(status);
                for (const auto& [name, value] : status) {
                    if (verb == PipeVerb::Preview) json += "," + JsonString(name) + ":" + JsonString(value);
                }
                if (verb == PipeVerb::Preview || verb == PipeVerb::Boost) {
                    json += ",\"profile\":" + (request.profile.empty() ? "null" : JsonString(request.profile));
                }
                if (game) json += ",\"game\":" + GameResolutionJson(*game);
                if (verb == PipeVerb::Preview) {
                    json += ",\"items\":[";
                    for (std::size_t index = 0; index < items.size(); ++index) {
                        json += (index > 0 ? "," : "") + items[index];
                    }
                    json += "]";
                }
                Out(json + "}");
            } else if (*result != PipeResult::Done || (streams && !reason.empty())) {
                Err(std::string(reply->fields[0]) + (reason.empty() ? "" : ": " + reason));
            }
            return ExitCodeFor(*result);
        }
        }
    }
    Err("the answer broke off");
    return cli_exit::kNoAnswer;
}

}  // namespace

int main(int argc, char** argv) {
    // A console shows the UTF-8 bytes as text; a pipe or file takes them as they are.
    ::SetConsoleOutputCP(CP_UTF8);
    const auto arguments = ParseArguments(argc, argv);
    if (!arguments) {
        Write(STD_ERROR_HANDLE, kUsageText);
        return cli_exit::kUsage;
    }
    if (arguments->help) {
        Write(STD_OUTPUT_HANDLE, kUsageText);
        return cli_exit::kDone;
    }
    if (arguments->command == "log") return PrintLog(*arguments);
    if (arguments->command == kRecordsCommand) return PrintRecords(*arguments);
    if (arguments->command == kProfilesCommand) return PrintProfiles(*arguments);
    PipeRequest request = *ParsePipeRequest(arguments->command);
    std::optional<GameResolution> game;
    if (arguments->game) {
        // The program's path stays here: only the profile's name it leads to reaches the pipe.
        game = ResolveGame(GetModuleFolder(), *arguments->game);
        if (!arguments->json) {
            for (const std::string& line : GameResolutionText(*game)) Out(line);
        }
        request.profile = game->profile;
    } else if (arguments->profile) {
        const auto profile = ProfileToAskFor(*arguments->profile);
        if (!profile) return cli_exit::kUsage;
        request.profile = *profile;
    }
    return Converse(*arguments, request, game ? &*game : nullptr);
}
