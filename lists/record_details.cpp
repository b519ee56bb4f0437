/*
 * Keeps the details files that sit beside state files, one line per record: owner, user SID,
 * process id and start time, each followed by kPrioritySeparator, then the state-file line it
 * describes. ParseDetailsLine reads such a line back. PairDetails matches the parsed details to
 * the state file's lines in file order. PruneDetails reads both files, pairs them, and hands the
 * paired details to ReplaceDetails. ReplaceDetails writes them to a ".new" file and renames it
 * over the old one, or removes the file when nothing is left.
 */
#include "lists/record_details.h"

#include <windows.h>

#include <charconv>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/paths.h"
#include "lists/list_syntax.h"
#include "lists/state_files.h"

namespace {

constexpr std::string_view kDetailsSuffix = "_details";
constexpr std::string_view kManualOwner = "manual";
// A profile name never holds a colon, so no profile reads as the user's boost.
constexpr std::string_view kProfileOwnerPrefix = "profile:";
// The owner, SID, process id and start time; whatever follows the fourth separator is the record,
// so separators inside a priority line stay part of it.
constexpr std::size_t kFieldsBeforeRecord = 4;

// Earlier writes an empty owner field, which ParseOwner reads back as Earlier because it matches
// neither form.
std::string OwnerText(const RecordOwner& owner) {
    switch (owner.kind) {
    case OwnerKind::Manual: return std::string(kManualOwner);
    case OwnerKind::Profile: return std::string(kProfileOwnerPrefix) + owner.profile;
    case OwnerKind::Earlier: return {};
    }
    return {};
}

// Text that is neither "manual" nor begins with "profile:" falls back to Earlier; "profile:" alone
// gives Profile with the name "", the lists beside the program.
RecordOwner ParseOwner(std::string_view text) {
    if (text == kManualOwner) return {OwnerKind::Manual, {}};
    if (text.substr(0, kProfileOwnerPrefix.size()) == kProfileOwnerPrefix) {
        return {OwnerKind::Profile, std::string(text.substr(kProfileOwnerPrefix.size()))};
    }
    return {};
}

// An empty field reads as 0, the way DetailsLine writes a zero; trailing characters such as "12x",
// or a value too large for Number, fail.
template <typename Number>
bool ParseNumber(std::string_view text, Number& number) {
    number = 0;
    if (text.empty()) return true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The last dot splits the name: "services_stopped.lst" gives "services_stopped" + "_details" +
// ".lst"; a name without a dot takes the suffix at its end.
std::string DetailsFileName(std::string_view stateFileName) {
    const std::size_t dot = stateFileName.rfind('.');
    const std::string_view stem = stateFileName.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : stateFileName.substr(dot);
    return std::string(stem) + std::string(kDetailsSuffix) + std::string(extension);
}

std::string DetailsLine(const RecordDetails& details) {
    std::string line = OwnerText(details.owner);
    for (const std::string& field : {details.userSid, details.processId ? std::to_string(details.processId) : "",
                                     details.startTime ? std::to_string(details.startTime) : ""}) {
        line += kPrioritySeparator;
        line += field;
    }
    line += kPrioritySeparator;
    line += details.record;
    return line;
}

// The four fields are read into a local first, so details stay unchanged when the line fails.
bool ParseDetailsLine(std::string_view line, RecordDetails& details) {
    std::string_view fields[kFieldsBeforeRecord];
    for (std::string_view& field : fields) {
        const std::size_t cut = line.find(kPrioritySeparator);
        if (cut == std::string_view::npos) return false;
        field = line.substr(0, cut);
        line.remove_prefix(cut + kPrioritySeparator.size());
    }
    RecordDetails read;
    read.owner = ParseOwner(fields[0]);
    read.userSid = std::string(fields[1]);
    read.record = std::string(line);
    if (!ParseNumber(fields[2], read.processId) || !ParseNumber(fields[3], read.startTime)) return false;
    details = std::move(read);
    return true;
}

std::vector<std::optional<RecordDetails>> PairDetails(const std::vector<std::string>& records,
                                                      const std::vector<std::string>& detailLines) {
    std::vector<RecordDetails> details;
    for (const std::string& line : detailLines) {
        RecordDetails read;
        if (ParseDetailsLine(line, read)) details.push_back(std::move(read));
    }
    std::vector<std::optional<RecordDetails>> paired(records.size());
    // Details are passed over but never reused. With records A, B, A and details A, A, record 0
    // takes detail 0 and next becomes 1. B finds no match from 1, so it gets none and next stays
    // 1. The second A then takes detail 1. Detail lines that fail to parse are dropped before
    // pairing.
    std::size_t next = 0;  // the first detail not yet passed over
    for (std::size_t record = 0; record < records.size(); ++record) {
        for (std::size_t candidate = next; candidate < details.size(); ++candidate) {
            if (details[candidate].record != records[record]) continue;
            paired[record] = details[candidate];
            next = candidate + 1;
            break;
        }
    }
    return paired;
}

std::vector<std::string> ReadDetailLines(const std::string& folder, std::string_view stateFileName) {
    std::string content;
    if (!ReadWholeFile(JoinPath(folder, DetailsFileName(stateFileName)), content)) return {};
    return SplitIntoLines(content);
}

// A state file that is missing or unreadable gives no records, so nothing pairs and the details
// file is removed.
void PruneDetails(const std::string& folder, std::string_view stateFileName) {
    if (!IsExistingFile(JoinPath(folder, DetailsFileName(stateFileName)))) return;
    std::string records;
    ReadWholeFile(JoinPath(folder, std::string(stateFileName)), records);
    std::vector<RecordDetails> kept;
    for (auto& details : PairDetails(SplitIntoLines(records), ReadDetailLines(folder, stateFileName))) {
        if (details) kept.push_back(std::move(*details));
    }
    ReplaceDetails(folder, stateFileName, kept);
}

void ReplaceDetails(const std::string& folder, std::string_view stateFileName,
                    const std::vector<RecordDetails>& details) {
    const std::string detailsPath = JoinPath(folder, DetailsFileName(stateFileName));
    std::string kept;
    for (const RecordDetails& detail : details) kept += DetailsLine(detail) + "\r\n";
    if (kept.empty()) {
        RemoveFile(detailsPath);
        return;
    }
    // The new file is written, flushed and only then renamed over the old one, so a reader never
    // sees half a file.
    const std::string newPath = detailsPath + ".new";
    {
        const unique_hfile file(
            ::CreateFileA(newPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !::WriteFile(file.get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr) ||
            written != kept.size() || !::FlushFileBuffers(file.get())) {
            // The old details stay: pairing by the record's text keeps them from describing new lines
            // as long as those name other programs.
            RemoveFile(newPath);
            return;
        }
    }
    // When the rename fails, the old details file stays as it was and the leftover ".new" file is
    // removed.
    if (!::MoveFileExA(newPath.c_str(), detailsPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        RemoveFile(newPath);
    }
}
