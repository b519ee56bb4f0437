#pragma once
// A boost makes each change only once its record is on disk: the line is written and flushed, then
// the change is made, and the line is taken back when the change fails. So no change is ever made
// without a record the restore can undo; a crash between record and change leaves at most one
// record of a change not made, whose undo finds nothing to do or starts one copy too many.
#include <string_view>

#include "engine/log_sink.h"
#include "lists/state_files.h"

enum class ChangeOutcome {
    Made,
    NotMade,       // the change failed; its record was taken back
    Unrecordable,  // its record would not read back whole (a path too long): the change was not made
    RecordFailed,  // the record could not be written (or taken back): the phase must stop here
};

template <typename MakeChange>
ChangeOutcome MakeRecordedChange(StateFile& file, std::string_view record, MakeChange makeChange) {
    if (!ReadsBackAsOneLine(record)) return ChangeOutcome::Unrecordable;
    if (!file.WriteLine(record)) return ChangeOutcome::RecordFailed;
    if (makeChange()) return ChangeOutcome::Made;
    return file.TakeBackLastLine() ? ChangeOutcome::NotMade : ChangeOutcome::RecordFailed;
}

// The one line a phase logs when it stops for want of a record: the state file it could not write.
void LogRecordNotWritten(ILogSink& log, const std::string& stateFileName);
