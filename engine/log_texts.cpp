#include "engine/log_texts.h"

#include "app/format_text.h"

void LogText(ILogSink& log, const char* key, std::initializer_list<std::string_view> arguments) {
    const std::string text = log.LookupText(key);
    // A text without arguments is no format: "%" in it stays as written.
    log.AddLogLine(arguments.size() == 0 ? text : FormatText(text, arguments), true);
}

void LogGap(ILogSink& log) {
    log.AddLogLine({}, false);
}
