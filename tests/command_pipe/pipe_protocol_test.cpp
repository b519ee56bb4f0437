#include <gtest/gtest.h>

#include <string>

#include "command_pipe/pipe_protocol.h"

TEST(ParsePipeRequest, TakesOnlyTheFixedVerbsExactlyAsWritten) {
    const struct {
        std::string request;
        std::optional<PipeVerb> verb;
    } cases[] = {
        {"status", PipeVerb::Status},
        {"boost", PipeVerb::Boost},
        {"restore", PipeVerb::Restore},
        {"preview", PipeVerb::Preview},
        {"", std::nullopt},
        {"Boost", std::nullopt},
        {"boost\n", std::nullopt},
        {" boost", std::nullopt},
        {"boost now", std::nullopt},
        {std::string("boost\0x", 7), std::nullopt},
        {"log 5", std::nullopt},  // the history is read from its file, never through the pipe
        {"C:\\Windows\\notepad.exe", std::nullopt},
        {std::string(pipe_protocol::kMaxRequestSize + 1, 'a'), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.verb, ParsePipeRequest(c.request)) << c.request;
}

TEST(PipeReply, ReadsBackAsEncodedWithFieldSeparatorsInTextReplacedAndLongFieldsCutToFit) {
    const std::string longPath = "C:\\" + std::string(40000, 'x') + "\\game.exe";
    const struct {
        PipeReply reply;
        PipeReply expected;
    } cases[] = {
        {{ReplyTag::Line, {"[12:00:00] - Services"}}, {ReplyTag::Line, {"[12:00:00] - Services"}}},
        {{ReplyTag::Line, {""}}, {ReplyTag::Line, {""}}},
        {{ReplyTag::Status, {"run", "idle"}}, {ReplyTag::Status, {"run", "idle"}}},
        {{ReplyTag::Line, {"a\tb\r\nc"}}, {ReplyTag::Line, {"a b  c"}}},
        {EndReply(PipeResult::Refused, "busy"), {ReplyTag::End, {"refused", "busy"}}},
    };
    for (const auto& c : cases) {
        const std::string message = EncodePipeReply(c.reply);
        EXPECT_EQ(c.expected, ParsePipeReply(message)) << message;
    }
    // A path of any length keeps every field of its item, within the reply size.
    PipeReply item{ReplyTag::Item, std::vector<std::string>(preview_field::kCount, "f")};
    item.fields[preview_field::kRecord] = longPath;
    const std::string message = EncodePipeReply(item);
    EXPECT_LE(message.size(), pipe_protocol::kMaxReplySize);
    const auto back = ParsePipeReply(message);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(preview_field::kCount, back->fields.size());
    EXPECT_EQ(0u, longPath.rfind(back->fields[preview_field::kRecord], 0));
    EXPECT_EQ("f", back->fields[preview_field::kExclusionLine]);
}

TEST(ParsePipeReply, RefusesUnknownTagsAndWrongFieldCounts) {
    for (const char* message : {"", "line", "lines\tx", "status\tonly", "end\tdone", "end\tdone\tx\ty", "\tline"}) {
        EXPECT_FALSE(ParsePipeReply(message).has_value()) << message;
    }
    EXPECT_FALSE(ParsePipeResult("finished").has_value());
    EXPECT_EQ(PipeResult::RecordsKept, ParsePipeResult(PipeResultText(PipeResult::RecordsKept)));
}
