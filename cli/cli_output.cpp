/*
 * Turns the tray program's pipe replies and the results of a request into what tarvelo-cli shows:
 * exit codes, JSON text and values, preview lines in text or JSON, and the usage text. JsonString
 * escapes any text, and JsonValue builds on it so that digit strings become JSON numbers and "yes"
 * or "no" become booleans; StatusJson and PreviewItemJson both go through it. Preview items are
 * read by preview_field index from a reply's fields. When a profile was asked for, Inherited marks
 * each item whose list file lies outside the profiles folder.
 */
#include "cli/cli_output.h"

int ExitCodeFor(PipeResult result) {
    switch (result) {
    case PipeResult::Done: return cli_exit::kDone;
    case PipeResult::Refused: return cli_exit::kRefused;
    case PipeResult::RecordsKept: return cli_exit::kRecordsKept;
    case PipeResult::BadRequest: return cli_exit::kNoAnswer;
    case PipeResult::NoProfile: return cli_exit::kUsage;
    }
    // Reached only when the result matches none of the cases above, and then it counts as no
    // answer.
    return cli_exit::kNoAnswer;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            // The cast keeps bytes of 0x80 and above, negative as a signed char, out of this
            // branch.
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr const char* kHexDigits = "0123456789abcdef";
                json += "\\u00";
                json += kHexDigits[(c >> 4) & 0xF];
                json += kHexDigits[c & 0xF];
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

namespace {

// Up to 15 digits, which a double holds exactly; a sign or a point makes it text.
bool IsNumber(std::string_view text) {
    return !text.empty() && text.size() < 16 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// For example "12" gives 12, "yes" gives true, "-3" gives "-3" as a string, and an empty value
// gives "".
std::string JsonValue(const std::string& value) {
    if (IsNumber(value)) return value;
    if (value == "yes") return "true";
    if (value == "no") return "false";
    return JsonString(value);
}

// A profile's own lines name its folder ("profiles\Name\services.lst"); the others it inherits.
bool Inherited(const PipeReply& item, const std::string& profile) {
    // Without a profile nothing is inherited; with profile Race, "services.lst" is inherited while
    // "profiles\Race\services.lst" is not.
    return !profile.empty() && item.fields[preview_field::kListFile].rfind("profiles\\", 0) != 0;
}

}  // namespace

std::string PreviewItemText(const PipeReply& item, const std::string& profile) {
    using namespace preview_field;
    const auto& f = item.fields;
    const std::string what = f[kAction] == "stop" ? "service " + f[kName] : f[kName];
    const std::string listed = f[kListFile] + " line " + f[kListLine] + (Inherited(item, profile) ? ", inherited" : "");
    if (f[kSpared] == "spared") {
        return "spared  " + what + "  by " + f[kExclusionFile] + " line " + f[kExclusionLine] + " (listed in " +
               listed + ")";
    }
    return f[kAction] + "  " + what + "  (" + listed + ")";
}

// Unlike the text form, this includes the record field, and it adds the exclusion's file and line
// only for a spared item.
std::string PreviewItemJson(const PipeReply& item, const std::string& profile) {
    using namespace preview_field;
    const auto& f = item.fields;
    std::string json = "{\"action\":" + JsonString(f[kAction]) +
                       ",\"spared\":" + (f[kSpared] == "spared" ? "true" : "false") +
                       ",\"name\":" + JsonString(f[kName]) + ",\"record\":" + JsonString(f[kRecord]) +
                       ",\"list\":" + JsonString(f[kListFile]) + ",\"line\":" + JsonValue(f[kListLine]) +
                       ",\"inherited\":" + (Inherited(item, profile) ? "true" : "false");
    if (f[kSpared] == "spared") {
        json +=
            ",\"exclusion\":" + JsonString(f[kExclusionFile]) + ",\"exclusion_line\":" + JsonValue(f[kExclusionLine]);
    }
    return json + "}";
}

// The size check puts a comma before every pair but the first; no fields give "{}", and a repeated
// name is written again as given.
std::string StatusJson(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string json = "{";
    for (const auto& [name, value] : fields) {
        if (json.size() > 1) json += ',';
        json += JsonString(name) + ":" + JsonValue(value);
    }
    return json + "}";
}

// Written to standard output for --help and to standard error when the arguments do not parse.
const char* const kUsageText =
    "Usage: tarvelo-cli [--json] <command>\n"
    "\n"
    "Asks the running Tarvelo tray program (in this Windows session) to act. Tarvelo itself must\n"
    "be running; tarvelo-cli never starts it and never asks for administrator rights.\n"
    "\n"
    "Commands:\n"
    "  status      idle, boosting or restoring; boosted or not; the records each state file holds;\n"
    "              whether Boost automatically is on; who holds the boost (held_by: the games'\n"
    "              profiles, a manual boost) and the games in it; the account whose administrator\n"
    "              rights Tarvelo runs with and the one at the desktop (elevation: same-user,\n"
    "              over-the-shoulder or other-administrator)\n"
    "  boost [--profile NAME]\n"
    "              boost now, as the Boost button does (through that profile's lists); prints the\n"
    "              log lines until it ends\n"
    "  restore     restore now, as the Restore button does; prints the log lines until it ends\n"
    "  preview [--profile NAME | --game PATH]\n"
    "              what a boost would do now, touching nothing: each service to stop, program to\n"
    "              end or raise, with the list file and line that named it (inherited: a line of\n"
    "              the lists beside tarvelo.exe), and each one an exclusion spares, with the\n"
    "              exclusion's file and line; --game says first which profile that game gets\n"
    "  profiles    each profile, its settings and games, and the lines of its lists that can match\n"
    "              nothing on this PC; works without Tarvelo running\n"
    "  log [N]     the last N lines of the history file (default 20); works without Tarvelo running\n"
    "  records     the records each state file holds, read from the files; works without Tarvelo\n"
    "              running; exit code 3 while any record waits for a restore\n"
    "\n"
    "Options:\n"
    "  --json      print JSON: one object for status, preview, log and records; for boost and\n"
    "              restore one object per line as it comes ({\"line\":...}) and a last one\n"
    "              ({\"result\":...})\n"
    "  --help      this text\n"
    "\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  refused: a boost or restore is already running, or there is nothing to restore\n"
    "  2  Tarvelo is not running in this session\n"
    "  3  done, but something could not be undone yet; its record is kept for the next restore\n"
    "  4  usage error, or no profile of that name\n"
    "  5  no answer that can be trusted: the pipe is not served by tarvelo.exe from this folder,\n"
    "     or the answer broke off\n";
