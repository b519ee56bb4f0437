#pragma once
// What the state files' lines do not say about a record, kept in a file of its own beside each state
// file (services_stopped.lst -> services_stopped_details.lst): who made the record, the user it was
// made for, and for a raised program the process it was made on. The state files themselves keep
// the line format of older versions, so a version without details still restores them after a
// downgrade; it leaves the details files behind, and this version then pairs no detail with a line
// it does not describe.
//
// A details line is owner|*|*|*|user SID|*|*|*|process id|*|*|*|start time|*|*|*|the record line.
// Each detail names its record line in full, and details are paired with the lines in file order:
// a detail whose line is gone (restored, or lost to a crash) is passed over, and a line without a
// detail is read as an older version wrote it.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Who made a record.
enum class OwnerKind {
    Profile,  // a game's boost, through its profile ("" is the lists beside the program)
    Manual,   // the user's boost
    Earlier,  // written by an older version, or its owner could not be read
};
struct RecordOwner {
    RecordOwner() = default;
    RecordOwner(OwnerKind ownerKind, std::string profileName = {}) : kind(ownerKind), profile(std::move(profileName)) {}
    OwnerKind kind = OwnerKind::Earlier;
    std::string profile;  // only for OwnerKind::Profile
    auto operator<=>(const RecordOwner&) const = default;
    bool operator==(const RecordOwner&) const = default;
};

struct RecordDetails {
    RecordOwner owner;
    std::string userSid;          // "S-1-5-..."; "" when it could not be read
    std::uint32_t processId = 0;  // a raised program's process; 0 for other records
    std::uint64_t startTime = 0;  // that process's creation time (FILETIME units); 0 when unknown
    std::string record;           // the state-file line described
    bool operator==(const RecordDetails&) const = default;
};

// services_stopped.lst -> services_stopped_details.lst.
std::string DetailsFileName(std::string_view stateFileName);

std::string DetailsLine(const RecordDetails& details);
// False when the line has fewer than five fields or a number field is no number; the record field
// may itself hold the separator (a priority line does).
bool ParseDetailsLine(std::string_view line, RecordDetails& details);

// For each record line, the detail that describes it, in file order: a detail pairs with the first
// record line after the last paired one whose text it names. Lines without one get nullopt.
std::vector<std::optional<RecordDetails>> PairDetails(const std::vector<std::string>& records,
                                                      const std::vector<std::string>& detailLines);

// The details file beside a state file in folder: its lines (trimmed, blank ones dropped), or none
// when it does not exist or cannot be read.
std::vector<std::string> ReadDetailLines(const std::string& folder, std::string_view stateFileName);
// Rewrites the details file beside the state file to hold only the details paired with the state
// file's lines now, so new details are never paired with lines of an earlier boost. Removes it
// when the state file has no line. Replaced whole at once: a crash leaves the old file or the new.
void PruneDetails(const std::string& folder, std::string_view stateFileName);
// Rewrites the details file beside the state file to hold these details, in this order: for a
// caller that has taken lines off the state file and knows which details went with them (two lines
// of one text, two processes of one program, pair by their order alone). Removes it when there are
// none. Replaced whole at once, as PruneDetails does.
void ReplaceDetails(const std::string& folder, std::string_view stateFileName,
                    const std::vector<RecordDetails>& details);
