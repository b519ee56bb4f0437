// Fuzz target for the command pipe's protocol: whatever bytes a client sends, the request parser
// takes only one of the fixed verbs, exactly as written, with a profile name that keeps the rule;
// whatever a reply holds, it reads back as encoded within the reply bound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_pipe/pipe_protocol.h"
#include "lists/profile_name.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

void CheckRequest(std::string_view request) {
    const auto parsed = ParsePipeRequest(request);
    if (parsed) Require(request == PipeRequestText(*parsed), "a request other than a verb's own text was taken");
    if (parsed && !parsed->profile.empty())
        Require(IsValidProfileName(parsed->profile), "a bad profile name was taken");
}

void CheckReply(std::string_view text) {
    // Fields cut from the input at zero bytes, as many as the tag wants.
    const PipeReply reply{ReplyTag::Item, {preview_field::kCount, std::string(text)}};
    const std::string message = EncodePipeReply(reply);
    Require(message.size() <= pipe_protocol::kMaxReplySize, "a reply is longer than its bound");
    const auto back = ParsePipeReply(message);
    Require(back.has_value(), "an encoded reply does not read back");
    Require(back->fields.size() == preview_field::kCount, "a field was lost");
    for (const std::string& field : back->fields) {
        Require(field.find_first_of("\t\r\n") == std::string::npos, "a field kept a separator");
    }
    // Any message read from the pipe parses or is refused, without harm.
    ParsePipeReply(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckRequest(input);
    CheckReply(input);
    return 0;
}
