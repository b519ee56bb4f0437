#include <gtest/gtest.h>

#include "lists/list_syntax.h"

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    const char* line;
    Fields fields;
};

TEST(SplitListLine, QuotesCommasAndEmptyFields) {
    const SplitCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"ab\"c,d\"e", {"ab", "c,d", "e"}},  // every quote ends the field in progress
        {"a,,b,c", {"a", "b", "c"}},         // empty fields are dropped, later ones move up
        {"svc,,Display,*", {"svc", "Display", "*"}},
        {",a,", {"a"}},
        {"\"\",a", {"a"}},
        {"a, b", {"a", " b"}},  // not trimmed
        {"\ta,b", {"\ta", "b"}},
        {"x,\"C:\\Program Files\\A,B\\x.exe\",*", {"x", "C:\\Program Files\\A,B\\x.exe", "*"}},
        {"a,\"b,c", {"a", "b,c"}},  // an unclosed quote runs to the end of the line
        {"", {}},
        {",,,", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fields, SplitListLine(c.line)) << c.line;
}

struct LineCase {
    const char* line;
    std::size_t minimumFields;
    EntryList entries;
};

TEST(AddListLine, TrimsSkipsCommentsAndShortLines) {
    const LineCase cases[] = {
        {"svc,Display,*", 3, {{"svc", "Display", "*"}}},
        {"  svc,Display,*  \r\n", 3, {{"svc", "Display", "*"}}},
        {"##x,y,z", 3, {}},
        {"   ##x,y,z", 3, {}},  // spaces go before the comment test
        {"#x,y,z", 3, {{"#x", "y", "z"}}},
        {"\t##x,y,z", 3, {{"\t##x", "y", "z"}}},  // a tab is not trimmed, so this is no comment
        {"\tsvc,b,c", 3, {{"\tsvc", "b", "c"}}},
        {"game.exe,*,*", kProgramEntryFields, {}},
        {"game.exe,*,*,*", kProgramEntryFields, {{"game.exe", "*", "*", "*"}}},
        {"game.exe,*,*,*,extra", kProgramEntryFields, {{"game.exe", "*", "*", "*", "extra"}}},
        {"game.exe,,*,*,*", kProgramEntryFields, {{"game.exe", "*", "*", "*"}}},
        {"", 3, {}},
        {" \r\n", 3, {}},
    };
    for (const auto& c : cases) {
        EntryList list;
        AddListLine(c.line, c.minimumFields, list);
        EXPECT_EQ(c.entries, list) << '"' << c.line << '"';
    }
}

struct TextCase {
    const char* name;
    std::string content;
    EntryList entries;
};

TEST(AddListText, SplitsLinesAsTheLoaderReadsThem) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string x2499(2499, 'x');
    const std::string x501(501, 'x');
    const TextCase cases[] = {
        {"LF", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"CR LF", "a,b,c\r\nd,e,f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"no final line end", "a,b,c\nd,e,f", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"a lone CR ends no line", "a,b,c\rd,e,f\n", {{"a", "b", "c\rd", "e", "f"}}},
        {"blank lines and comments only", "\n  \r\n## a,b,c\r\n   ##d,e,f\n", {}},
        {"the same line twice", "a,b,c\na,b,c\n", {{"a", "b", "c"}, {"a", "b", "c"}}},
        // Notepad's "UTF-8 with BOM": the mark is no part of the first line.
        {"byte-order mark before an entry", bom + "svc,b,c\n", {{"svc", "b", "c"}}},
        {"byte-order mark before a comment", bom + "##a,b,c\nsvc,d,e\n", {{"svc", "d", "e"}}},
        {"byte-order mark and CR LF", bom + "svc,b,c\r\n", {{"svc", "b", "c"}}},
        {"byte-order mark alone", bom, {}},
        {"only a leading mark is dropped", "a,b\n" + bom + "c,d\n", {{"a", "b"}, {bom + "c", "d"}}},
        {"3,000 characters: two lines", std::string(3000, 'x') + "\n", {{x2499}, {x501}}},
        {"3,000 characters and CR LF", std::string(3000, 'x') + "\r\nnext\r\n", {{x2499}, {x501}, {"next"}}},
        {"2,499 characters: one line", x2499 + "\r\nnext\n", {{x2499}, {"next"}}},
        // The cut falls right after the opening quote; the rest starts a line of its own, outside quotes.
        {"a long line cut after a quote",
         std::string(2497, 'x') + ",\"a,b\",c\n",
         {{std::string(2497, 'x')}, {"a", "b", ",c"}}},
    };
    for (const auto& c : cases) {
        EntryList list;
        AddListText(c.content, 1, list);
        EXPECT_EQ(c.entries, list) << c.name;
    }
}

// Where each piece begins in the content, before trimming: the restore cuts a state file there.
TEST(SplitIntoLinePieces, TellsWhereEachPieceBeginsInTheContent) {
    const struct {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, std::size_t>> pieces;
    } cases[] = {
        {"CR LF", "Svc\r\nOther\r\n", {{"Svc", 0}, {"Other", 5}}},
        {"LF and no final end", "a\nb", {{"a", 0}, {"b", 2}}},
        {"blank lines belong to no piece", "\r\n  a \r\n\r\nb\r\n \r\n", {{"a", 2}, {"b", 10}}},
        {"a long line with CR LF",
         std::string(3000, 'x') + "\r\nnext\r\n",
         {{std::string(2499, 'x'), 0}, {std::string(501, 'x'), 2499}, {"next", 3002}}},
        // The CR LF after a full piece starts the next piece (empty) there.
        {"CR LF right after a full piece",
         std::string(2499, 'y') + "\r\nz\r\n",
         {{std::string(2499, 'y'), 0}, {"z", 2501}}},
        // The first line begins after the mark, and its piece is still cut after 2,499 bytes of text.
        {"after a byte-order mark",
         "\xEF\xBB\xBF" + std::string(2500, 'w') + "\r\nv\r\n",
         {{std::string(2499, 'w'), 3}, {"w", 2502}, {"v", 2505}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::size_t>> pieces;
        for (const LinePiece& piece : SplitIntoLinePieces(c.content)) pieces.emplace_back(piece.text, piece.offset);
        EXPECT_EQ(c.pieces, pieces) << c.name;
    }
}

TEST(AddListText, AppliesTheMinimumToEachLine) {
    EntryList list{{"kept", "from", "before", "x"}};
    AddListText("game.exe,*,*\r\ngame.exe,*,*,*\r\n", kProgramEntryFields, list);
    const EntryList expected{{"kept", "from", "before", "x"}, {"game.exe", "*", "*", "*"}};
    EXPECT_EQ(expected, list);
}

}  // namespace
