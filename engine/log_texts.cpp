/*
 * LogText looks up a key and writes it as a time-stamped line, LogGap writes the unstamped blank
 * that sets off phases, and LogGameProfileChoice picks one of two game-profile lines.
 */
#include "engine/log_texts.h"

#include "app/format_text.h"
#include "lists/profiles.h"

void LogText(ILogSink& log, const char* key, std::initializer_list<std::string_view> arguments) {
    const std::string text = log.LookupText(key);
    // A text without arguments is no format: "%" in it stays as written.
    log.AddLogLine(arguments.size() == 0 ? text : FormatText(text, arguments), true);
}

void LogGap(ILogSink& log) {
    log.AddLogLine({}, false);
}

void LogGameProfileChoice(ILogSink& log, std::string_view gameFileName, const GameProfileChoice& choice) {
    if (!choice.profile) return;
    const std::string& name = choice.profile->name;
    const std::string gamesFile = ProfileFileName(name, kGamesFile);
    if (choice.alsoNamedBy.empty()) {
        LogText(log, log_key::kGameProfile, {gameFileName, name, gamesFile});
        return;
    }
    // The other profiles naming the game become one comma-separated argument, for example "Racing,
    // Shooter", filling the fourth slot.
    std::string others;
    for (const Profile* other : choice.alsoNamedBy) others += (others.empty() ? "" : ", ") + other->name;
    LogText(log, log_key::kGameProfileFirstByName, {gameFileName, name, gamesFile, others});
}
