#pragma once
// A boost makes each change only once its record is on disk: the line is written and flushed, then
// the change is made, and the line is taken back when the change fails. So no change is ever made
// without a record the restore can undo; a crash between record and change leaves at most one
// record of a change not made, whose undo finds nothing to do or starts one copy too many.
#include <string>
#include <string_view>

#include "engine/log_sink.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

enum class ChangeOutcome {
    Made,
    NotMade,       // the change failed; its record was taken back
    Unrecordable,  // its record would not read back whole (a path too long): the change was not made
    RecordFailed,  // the record could not be written (or taken back): the phase must stop here
};

// Where a phase writes the details of its records (record_details.h), and what they say for every
// record of the run.
struct DetailsWriter {
    StateFile* file = nullptr;  // null: the records go without details
    RecordOwner owner;
    std::string userSid;  // the user the records are made for, unless a record names its own
};

// details: what this one record adds (its program's user, process and start time). A detail that
// cannot be written leaves its record as an older version would have written it: the record is
// what the restore needs, the detail only refines it.
template <typename MakeChange>
ChangeOutcome MakeRecordedChange(StateFile& file, std::string_view record, MakeChange makeChange,
                                 const DetailsWriter* writer = nullptr, RecordDetails details = {}) {
    if (!ReadsBackAsOneLine(record)) return ChangeOutcome::Unrecordable;
    if (!file.WriteLine(record)) return ChangeOutcome::RecordFailed;
    bool detailed = false;
    if (writer && writer->file) {
        details.owner = writer->owner;
        if (details.userSid.empty()) details.userSid = writer->userSid;
        details.record = std::string(record);
        const std::string line = DetailsLine(details);
        detailed = ReadsBackAsOneLine(line) && writer->file->WriteLine(line);
    }
    if (makeChange()) return ChangeOutcome::Made;
    // A detail left behind pairs with no record once its record is taken back.
    if (detailed) writer->file->TakeBackLastLine();
    return file.TakeBackLastLine() ? ChangeOutcome::NotMade : ChangeOutcome::RecordFailed;
}

// The one line a phase logs when it stops for want of a record: the state file it could not write.
void LogRecordNotWritten(ILogSink& log, const std::string& stateFileName);
