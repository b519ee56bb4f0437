/*
 * Checks the pipe's text protocol in both directions: ParsePipeRequest against a table of accepted
 * and refused requests, PipeRequestText and EncodePipeReply each read back by their parser, and
 * ParsePipeReply and ParsePipeResult refusing what they do not know. Every test builds its input
 * in place and compares whole parsed values, so each case in a table stands alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "command_pipe/pipe_protocol.h"
#include "lists/profile_name.h"

// A request is a lowercase verb alone or followed by one tab and a name. Any other byte, case or
// separator refuses the whole request, embedded NULs included, which is why some strings are built
// with explicit lengths.
TEST(ParsePipeRequest, TakesOnlyTheFixedVerbsAndAProfileNameThatKeepsTheRule) {
    // A name of exactly kLongestProfileName characters is accepted, and the same name with one
    // more character is refused further down, so both sides of the bound are pinned.
    const std::string longestName(kLongestProfileName, 'a');
    const struct {
        std::string request;
        std::optional<PipeRequest> parsed;
    } cases[] = {
        {"status", PipeRequest{PipeVerb::Status, ""}},
        {"boost", PipeRequest{PipeVerb::Boost, ""}},
        {"restore", PipeRequest{PipeVerb::Restore, ""}},
        {"preview", PipeRequest{PipeVerb::Preview, ""}},
        {"boost\tApex", PipeRequest{PipeVerb::Boost, "Apex"}},
        {"preview\tRally 2.0_x-y", PipeRequest{PipeVerb::Preview, "Rally 2.0_x-y"}},
        {"preview\t" + longestName, PipeRequest{PipeVerb::Preview, longestName}},
        {"", std::nullopt},
        {"Boost", std::nullopt},
        {"boost\n", std::nullopt},
        {" boost", std::nullopt},
        {"boost now", std::nullopt},
        {std::string("boost\0x", 7), std::nullopt},
        {"log 5", std::nullopt},  // the history is read from its file, never through the pipe
        {"C:\\Windows\\notepad.exe", std::nullopt},
        {std::string(pipe_protocol::kMaxRequestSize + 1, 'a'), std::nullopt},
        // A name is only for a boost or a preview, and only one that keeps the rule.
        {"restore\tApex", std::nullopt},
        {"status\tApex", std::nullopt},
        {"boost\t", std::nullopt},
        {"boost\t..\\..\\Windows", std::nullopt},
        {"boost\tApex\tRally", std::nullopt},
        {"boost\tCON", std::nullopt},
        {"boost\tApex.", std::nullopt},
        {"boost\t" + longestName + "a", std::nullopt},
        {std::string("boost\tAp\0ex", 11), std::nullopt},
    };
    // std::optional compares equal when both are empty, or when both are set and hold equal
    // requests, so one check covers accepted and refused cases alike.
    for (const auto& c : cases) EXPECT_EQ(c.parsed, ParsePipeRequest(c.request)) << c.request;
}

// Each request, with or without a name, must come back unchanged after being written as text and
// parsed again.
TEST(PipeRequestText, IsReadBackAsTheSameRequest) {
    for (const PipeRequest& request : {PipeRequest{PipeVerb::Boost, ""}, PipeRequest{PipeVerb::Boost, "Apex Legends"},
                                       PipeRequest{PipeVerb::Preview, "Rally"}, PipeRequest{PipeVerb::Restore, ""}}) {
        EXPECT_EQ(request, ParsePipeRequest(PipeRequestText(request))) << PipeRequestText(request);
    }
}

// Each case pairs a reply with what its encoded form must parse back to. Tabs and CR/LF inside a
// text field become spaces rather than splitting the field, so "a\tb\r\nc" reads back as "a b  c",
// still one field.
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
    // Only the record field gets the long path; every other field of the item stays the
    // one-character "f".
    item.fields[preview_field::kRecord] = longPath;
    const std::string message = EncodePipeReply(item);
    EXPECT_LE(message.size(), pipe_protocol::kMaxReplySize);
    const auto back = ParsePipeReply(message);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(preview_field::kCount, back->fields.size());
    // rfind with position 0 returns 0 only when the parsed field is a prefix of longPath, so the
    // cut keeps the start of the path and drops the end.
    EXPECT_EQ(0u, longPath.rfind(back->fields[preview_field::kRecord], 0));
    // A later field is still intact, so cutting the record field spilled into none of its
    // neighbours.
    EXPECT_EQ("f", back->fields[preview_field::kExclusionLine]);
}

TEST(ParsePipeReply, RefusesUnknownTagsAndWrongFieldCounts) {
    // "line" has no field at all, "status\tonly" has one field where two are needed, and
    // "end\tdone" and "end\tdone\tx\ty" have one and three fields around the end reply's two.
    // "\tline" has an empty tag.
    for (const char* message : {"", "line", "lines\tx", "status\tonly", "end\tdone", "end\tdone\tx\ty", "\tline"}) {
        EXPECT_FALSE(ParsePipeReply(message).has_value()) << message;
    }
    EXPECT_FALSE(ParsePipeResult("finished").has_value());
    // The result's text form must parse back to the same result.
    EXPECT_EQ(PipeResult::RecordsKept, ParsePipeResult(PipeResultText(PipeResult::RecordsKept)));
}
