#pragma once
// A boost makes each change only once its record is on disk: the line is written and flushed, then
// the change is made, and the line is taken back when the change fails. So no change is ever made
// without a record the restore can undo; a crash between record and change leaves at most one
// record of a change not made, whose undo finds nothing to do or starts one copy too many.
#include <set>
#include <string>
#include <string_view>

#include "engine/boost_session.h"
#include "engine/log_sink.h"
#include "lists/list_syntax.h"
#include "lists/record_details.h"
#include "lists/state_files.h"

enum class ChangeOutcome {
    Made,
    NotMade,       // the change failed; its record was taken back
    Unrecordable,  // its record would not read back whole (a path too long): the change was not made
    RecordFailed,  // the record could not be written (or taken back): the phase must stop here
};

// How a phase keeps its records: where it writes their details (record_details.h), what they say
// for every record of the run, and which changes a record of the session holds already.
struct RecordKeeping {
    StateFile* file = nullptr;  // null: the records go without details
    RecordOwner owner;
    std::string userSid;  // the user the records are made for, unless a record names its own
    // Changes an earlier boost of the session recorded: left as they are, so that the original
    // state written down first is never overwritten (a raised process would otherwise be recorded
    // as high, and a program started again since would be launched twice). Null: none.
    const std::set<ChangeKey>* held = nullptr;
    bool Holds(const ChangeKey& key) const { return held && HoldsChange(*held, key); }
    bool Holds(ChangeKind kind, std::string_view subject) const { return Holds(ChangeKeyOf(kind, subject)); }
};

// details: what this one record adds (its program's user, process and start time). A detail that
// cannot be written leaves its record as an older version would have written it: the record is
// what the restore needs, the detail only refines it.
template <typename MakeChange>
ChangeOutcome MakeRecordedChange(StateFile& file, std::string_view record, MakeChange makeChange,
                                 const RecordKeeping* writer = nullptr, RecordDetails details = {}) {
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
