/*
 * Logs the one line naming the state file a phase could not write.
 */
#include "engine/recorded_change.h"

#include "engine/log_texts.h"

void LogRecordNotWritten(ILogSink& log, const std::string& stateFileName) {
    LogText(log, log_key::kRecordNotWritten, {stateFileName});
}
