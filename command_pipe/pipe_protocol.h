#pragma once
// What the command-line program and the tray program say to each other over the command pipe.
// Builds without windows.h, so the parsers can be fuzzed natively.
//
// The client sends one request message: a verb of a fixed set, for boost and preview optionally
// followed by a tab and a profile's name. The name must keep the profile-name rule before anything
// reads it; no other text of the client's reaches the system. The server answers with a stream of reply messages, each
// a tag and tab-separated fields, and ends with one "end" reply.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pipe_protocol {
// Longer requests are refused unread; longer replies are cut (a log row, a path).
inline constexpr std::size_t kMaxRequestSize = 32;
inline constexpr std::size_t kMaxReplySize = 4096;
}  // namespace pipe_protocol

enum class PipeVerb { Status, Boost, Restore, Preview };

struct PipeRequest {
    PipeVerb verb = PipeVerb::Status;
    std::string profile;  // boost and preview only: "" is the lists beside the program
    bool operator==(const PipeRequest&) const = default;
};

// The request a message names; none for anything else (unknown words, extra bytes, other cases, a
// profile after another verb, a name the profile-name rule refuses).
std::optional<PipeRequest> ParsePipeRequest(std::string_view request);
// The message of a request; the profile's name is sent as it is given.
std::string PipeRequestText(const PipeRequest& request);
const char* PipeVerbText(PipeVerb verb);

// How a request ended; the command-line program's exit code follows from it.
enum class PipeResult {
    Done,         // the run (or status, preview) went through
    Refused,      // another run works, or nothing is to be done now; the reason says which
    RecordsKept,  // the run ended, but something could not be undone and its record stays
    BadRequest,   // the server did not understand the request
    NoProfile,    // no profile of the requested name: nothing was done
};
const char* PipeResultText(PipeResult result);

enum class ReplyTag {
    Line,    // fields: one log row as the window shows it
    Status,  // fields: name, value
    Item,    // fields: a preview entry (PreviewItemFields)
    End,     // fields: result text, reason ("" when none)
};

struct PipeReply {
    ReplyTag tag = ReplyTag::Line;
    std::vector<std::string> fields;
    bool operator==(const PipeReply&) const = default;
};

// The message for a reply: tabs, CR and LF inside fields become spaces, and the whole is cut to
// kMaxReplySize.
std::string EncodePipeReply(const PipeReply& reply);
// A reply message read back; none when the tag is unknown or the field count is not the tag's.
std::optional<PipeReply> ParsePipeReply(std::string_view message);
// The reply that ends a request.
PipeReply EndReply(PipeResult result, std::string_view reason = {});
// The result of an end reply; none for a result text that is not one of ours.
std::optional<PipeResult> ParsePipeResult(std::string_view text);

// The fields of a preview item reply, in order.
namespace preview_field {
inline constexpr std::size_t kAction = 0;  // "stop", "end" or "raise"
inline constexpr std::size_t kSpared = 1;  // "spared" or "change"
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kRecord = 3;
inline constexpr std::size_t kListFile = 4;
inline constexpr std::size_t kListLine = 5;
inline constexpr std::size_t kExclusionFile = 6;
inline constexpr std::size_t kExclusionLine = 7;
inline constexpr std::size_t kCount = 8;
}  // namespace preview_field
