/*
 * Turns command-pipe requests and replies into text and back. A request is a verb from kVerbs, for
 * boost and preview optionally followed by a tab and a profile name; a reply is a tag from kTags
 * and tab-separated fields whose count that tag fixes. End replies carry a result as its kResults
 * text. Encoding caps every field so a reply fits kMaxReplySize, and parsing refuses anything
 * oversized or shaped otherwise.
 */
#include "command_pipe/pipe_protocol.h"

#include <algorithm>
#include <array>

#include "lists/profile_name.h"

namespace {

constexpr std::array<std::pair<PipeVerb, const char*>, 4> kVerbs = {{
    {PipeVerb::Status, "status"},
    {PipeVerb::Boost, "boost"},
    {PipeVerb::Restore, "restore"},
    {PipeVerb::Preview, "preview"},
}};

constexpr std::array<std::pair<PipeResult, const char*>, 5> kResults = {{
    {PipeResult::Done, "done"},
    {PipeResult::Refused, "refused"},
    {PipeResult::RecordsKept, "records-kept"},
    {PipeResult::BadRequest, "bad-request"},
    {PipeResult::NoProfile, "no-profile"},
}};

constexpr char kProfileSeparator = '\t';

// Only these two verbs may carry a profile name; ParsePipeRequest refuses a name after any other.
bool TakesProfile(PipeVerb verb) {
    return verb == PipeVerb::Boost || verb == PipeVerb::Preview;
}

struct TagShape {
    ReplyTag tag;
    const char* text;
    std::size_t fieldCount;
};
// fieldCount is what ParsePipeReply demands: an item reply carries preview_field::kCount fields,
// status and end two, line one.
constexpr std::array<TagShape, 4> kTags = {{
    {ReplyTag::Line, "line", 1},
    {ReplyTag::Status, "status", 2},
    {ReplyTag::Item, "item", preview_field::kCount},
    {ReplyTag::End, "end", 2},
}};

// Appends at most limit bytes of field, cut before a UTF-8 sequence rather than inside it.
void AppendField(std::string& message, std::string_view field, std::size_t limit) {
    if (field.size() > limit) {
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
        field = field.substr(0, cut);
    }
    // A tab would split the field when parsed and CR or LF would break a printed line, so each
    // becomes a space.
    for (const char c : field) message += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

// The length of "status", the longest tag text in kTags.
constexpr std::size_t kLongestTag = 6;

}  // namespace

std::optional<PipeRequest> ParsePipeRequest(std::string_view request) {
    if (request.size() > pipe_protocol::kMaxRequestSize) return std::nullopt;
    const std::size_t separator = request.find(kProfileSeparator);
    // With no tab the whole request is the word; comparison is exact, so "Boost" or "boost "
    // matches nothing.
    const std::string_view word = request.substr(0, separator);
    for (const auto& [verb, text] : kVerbs) {
        if (word != text) continue;
        if (separator == std::string_view::npos) return PipeRequest{verb, {}};
        // "boost\tRacing" gives Boost with profile Racing; "status\tRacing" is refused by the
        // check below.
        const std::string_view profile = request.substr(separator + 1);
        if (!TakesProfile(verb) || !IsValidProfileName(profile)) return std::nullopt;
        return PipeRequest{verb, std::string(profile)};
    }
    return std::nullopt;
}

std::string PipeRequestText(const PipeRequest& request) {
    std::string text = PipeVerbText(request.verb);
    if (!request.profile.empty()) text.append(1, kProfileSeparator).append(request.profile);
    return text;
}

const char* PipeVerbText(PipeVerb verb) {
    for (const auto& [candidate, text] : kVerbs) {
        if (candidate == verb) return text;
    }
    return "";
}

const char* PipeResultText(PipeResult result) {
    for (const auto& [candidate, text] : kResults) {
        if (candidate == result) return text;
    }
    return "";
}

std::optional<PipeResult> ParsePipeResult(std::string_view text) {
    for (const auto& [result, candidate] : kResults) {
        if (text == candidate) return result;
    }
    return std::nullopt;
}

std::string EncodePipeReply(const PipeReply& reply) {
    std::string message;
    for (const TagShape& shape : kTags) {
        if (shape.tag == reply.tag) message = shape.text;
    }
    // Each field gets an equal share, so a long one (a path) never pushes the others out.
    const std::size_t share =
        (pipe_protocol::kMaxReplySize - kLongestTag) / std::max<std::size_t>(1, reply.fields.size()) - 1;
    for (const std::string& field : reply.fields) {
        message += '\t';
        AppendField(message, field, share);
    }
    // With tags no longer than kLongestTag the shares already keep the message within the limit;
    // this cut bounds it regardless.
    if (message.size() > pipe_protocol::kMaxReplySize) message.resize(pipe_protocol::kMaxReplySize);
    return message;
}

std::optional<PipeReply> ParsePipeReply(std::string_view message) {
    if (message.size() > pipe_protocol::kMaxReplySize) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // Splitting always yields at least one piece, even for an empty message, so pieces[0]
        // below exists.
        const std::size_t tab = message.find('\t', start);
        pieces.emplace_back(
            message.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    const auto shape = std::find_if(kTags.begin(), kTags.end(), [&](const TagShape& s) { return pieces[0] == s.text; });
    // A tag must match exactly and bring its own field count: "status\tcpu\t12" parses,
    // "status\tcpu" does not.
    if (shape == kTags.end() || pieces.size() != shape->fieldCount + 1) return std::nullopt;
    PipeReply reply;
    reply.tag = shape->tag;
    reply.fields.assign(pieces.begin() + 1, pieces.end());
    return reply;
}

PipeReply EndReply(PipeResult result, std::string_view reason) {
    // reason defaults to empty, so an end reply always carries the two fields its tag requires.
    return {ReplyTag::End, {PipeResultText(result), std::string(reason)}};
}
