// The shipped help files, read back the way the help viewer reads them, and the checks
// that keep a bad help source from ever reaching them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/help_index.h"

#ifndef ZEMTOVA_RUN_DIR
#error "ZEMTOVA_RUN_DIR must name the directory that holds the generated help files"
#endif

namespace {

// Every topic name a screen puts into CurrentHelpTopic, one a line.
// clang-format off
const char* const HelpTopics[] = {
    "MAIN MENU",
    "LICENSE",
    "SMALL TALK",
    "RUN BENCHMARKS",
    "PROC AND MEM",
    "FIXED DISK",
    "BIOS AND DOS",
    "RESULT CHART",
    "FILE MENU",
    "NO SAVED ENTRIES",
    "BROWSE ENTRIES",
    "COMPARE ENTRIES SELECT",
    "COMPARISON TYPE",
    "COMPARE ENTRIES",
    "CHANGE NAME SELECT",
    "CHANGE NAME",
    "DELETE SELECT",
    "UNDO",
    "SORT ENTRIES",
    "IMPORT DATA FILE NAME",
    "IMPORT DATA",
    "PRINT CHOICES",
    "NO BENCHMARK FILE",
    "SAVE ENTRIES",
    "GET NAME",
    "HARDWARE MENU",
    "MISCELLANEOUS",
    "RAMROM",
    "CRT ADAPTER",
    "CRT",
    "COMMINFO",
    "MASSMEMORY",
    "MEMORY ALLOCATION",
    "SOUND",
};
// clang-format on

std::string ReadRunFile(const char* name) {
    // A file that cannot be opened is only a non-fatal failure and yields an empty string; the
    // caller stops on that with its own check for empty text.
    const std::string path = std::string(ZEMTOVA_RUN_DIR) + "/" + name;
    // Binary mode keeps each byte as it is in the file, because the index holds byte offsets into
    // the help text.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path << " (is the help_files target built?)";
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Lines without their LF; the file must end in LF.
std::vector<std::string> SplitLines(const std::string& text) {
    // "A\n0\n" gives the two lines "A" and "0": after the last line feed start equals the size, so
    // no empty line is added. An unfinished last line is reported but still returned.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line lacks its line feed: " << text.substr(start);
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// An ASSERT leaves only this function, at the first bad byte, and the calling test goes on. Tabs
// and carriage returns are refused along with bytes above 7Eh.
void ExpectPlainAsciiLines(const std::string& text, const char* name) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte above 7Fh would be negative and show up as a negative
        // number in the message.
        const auto byte = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte <= 0x7E))
            << name << " holds byte " << int(byte) << " at offset " << i;
    }
}

// One block of the help file: its first line, then the lines before "***", all without their line
// feeds.
struct HelpPage {
    std::string title;
    std::vector<std::string> text;
};

// Walks the help file block by block, as the viewer would from each block's title line.
std::map<std::size_t, HelpPage> ReadPages(const std::string& hlp) {
    // The key is the byte offset of a block's title line, the same number the index stores for a
    // topic.
    std::map<std::size_t, HelpPage> pages;
    std::size_t pos = 0;
    while (pos < hlp.size()) {
        const std::size_t titleStart = pos;
        HelpPage page;
        bool ended = false;
        bool first = true;
        while (pos < hlp.size()) {
            std::size_t end = hlp.find('\n', pos);
            // Without a final line feed the rest of the file is the line; pos then passes the size
            // and ends both loops.
            if (end == std::string::npos) end = hlp.size();
            std::string line = hlp.substr(pos, end - pos);
            pos = end + 1;
            // The title is taken before the end marker is looked for, so "***" as the first line
            // of a block would be its title and not its end.
            if (first) {
                page.title = line;
                first = false;
            } else if (line == "***") {
                ended = true;
                break;
            } else {
                page.text.push_back(line);
            }
        }
        EXPECT_TRUE(ended) << "block \"" << page.title << "\" runs to the end of the file";
        // Also kept when the end marker is lacking, so that the later checks can still look at the
        // page.
        pages[titleStart] = page;
    }
    return pages;
}

TEST(HelpFiles, EveryTopicOpensOnePageThatFitsTheHelpWindow) {
    const std::string hlp = ReadRunFile("ZEMTOVA.HLP");
    const std::string ind = ReadRunFile("ZEMTOVA.IND");
    ASSERT_FALSE(hlp.empty());
    ASSERT_FALSE(ind.empty());
    ExpectPlainAsciiLines(hlp, "ZEMTOVA.HLP");
    ExpectPlainAsciiLines(ind, "ZEMTOVA.IND");

    const std::vector<std::string> index = SplitLines(ind);
    // Fatal, because the loop below reads index[i + 1] for each even i and would run past the end
    // of an odd-sized index.
    ASSERT_EQ(index.size() % 2, 0u) << "the index is made of name and offset pairs";
    const std::map<std::size_t, HelpPage> pages = ReadPages(hlp);

    std::set<std::string> indexed;
    std::set<std::size_t> offsets;
    for (std::size_t i = 0; i < index.size(); i += 2) {
        const std::string& topic = index[i];
        const std::string& number = index[i + 1];
        ASSERT_FALSE(number.empty()) << topic;
        // Checked before the conversion: strtoul returns 0 for text without digits, and 0 is the
        // valid offset of the first page.
        ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos)
            << "offset of " << topic << " is \"" << number << "\"";
        EXPECT_TRUE(indexed.insert(topic).second) << topic << " is indexed twice";
        offsets.insert(std::strtoul(number.c_str(), nullptr, 10));
    }

    for (const char* topic : HelpTopics) {
        SCOPED_TRACE(topic);
        // The viewer compares every index line, offsets included, and takes the first hit.
        std::vector<std::size_t> hits;
        for (std::size_t i = 0; i < index.size(); ++i)
            if (index[i] == topic) hits.push_back(i);
        ASSERT_EQ(hits.size(), 1u);
        // Names stand on even lines and offsets on odd ones. With an even number of lines, an even
        // hit also means that index[hits[0] + 1] exists.
        ASSERT_EQ(hits[0] % 2, 0u) << "topic stands on an offset line";

        const unsigned long offset = std::strtoul(index[hits[0] + 1].c_str(), nullptr, 10);
        // The offset must be the exact start of a block; one that points into the middle of a page
        // finds nothing.
        const auto page = pages.find(offset);
        ASSERT_NE(page, pages.end()) << "offset " << offset << " is not a block's title line";
        EXPECT_FALSE(page->second.title.empty());
        EXPECT_LE(page->second.title.size(), help_index::MaxTitleLength);
        EXPECT_FALSE(page->second.text.empty());
        // A page may have 18 text lines of 71 characters at most, the same limits at which the
        // builder tests below accept or refuse a source.
        EXPECT_LE(page->second.text.size(), 18u);
        for (const std::string& line : page->second.text) EXPECT_LE(line.size(), 71u) << line;
    }

    // Nothing indexed that no screen asks for (a misspelt topic), and no page left unindexed.
    EXPECT_EQ(indexed, std::set<std::string>(std::begin(HelpTopics), std::end(HelpTopics)));
    std::set<std::size_t> blockStarts;
    for (const auto& [start, page] : pages) blockStarts.insert(start);
    EXPECT_EQ(offsets, blockStarts);
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

std::string TextLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i + 1) + "\n";
    return text;
}

TEST(HelpIndexBuilder, WritesPagesWithoutMarkersAndIndexesTheirTitleLines) {
    const std::string longest = Repeat('x', 71);
    // 17 short lines and one of 71 characters: a page at both limits at once, which must still be
    // accepted, as must its title of 70.
    const std::string fullPage = TextLines(17) + longest + "\n";
    const std::string source =
        "# comment\n"
        "\n"
        "@topic FIRST ONE\n"
        "First\n"
        "only line\n"
        "***\n"
        "\n"
        "# between pages\n"
        "@topic second\n" +
        Repeat('T', 70) + "\n" + fullPage + "***\n";

    help_index::HelpFiles files;
    help_index::HelpSourceError error;
    ASSERT_TRUE(help_index::BuildHelpFiles(source, files, error)) << error.message;

    // This block is 20 bytes long, 6 for the title, 10 for the text and 4 for the marker, so the
    // second topic gets offset 20. Comments, blank lines between pages and @topic lines add
    // nothing to it.
    const std::string firstBlock = "First\nonly line\n***\n";
    EXPECT_EQ(files.hlp, firstBlock + Repeat('T', 70) + "\n" + fullPage + "***\n");
    EXPECT_EQ(files.ind, "FIRST ONE\n0\nsecond\n" + std::to_string(firstBlock.size()) + "\n");
}

// Each source has one fault, and the builder must refuse it, name the source line counted from 1
// and give a message that contains the expected words. With 19 text lines, the @topic line is 1
// and the title 2, so the text runs from 3 to 21 and the error is at 21.
TEST(HelpIndexBuilder, RefusesSourcesThatWouldShowWrongly) {
    struct Case {
        const char* what;
        std::string source;
        int line;
        const char* message;
    };
    // A number is refused as a topic because the viewer compares offset lines too: a topic "42"
    // could hit another topic's offset. A missing end marker is reported at the last line of the
    // file, or at the @topic line that comes too early.
    const Case cases[] = {
        {"19 text lines", "@topic A\nTitle\n" + TextLines(19) + "***\n", 21,
         "more than 18 text lines"},
        {"72-character line", "@topic A\nTitle\n" + Repeat('x', 72) + "\n***\n", 3,
         "72 characters"},
        {"71-character title", "@topic A\n" + Repeat('x', 71) + "\ntext\n***\n", 2, "title"},
        {"UTF-8 text", "@topic A\nTitle\nna\xC3\xAFve\n***\n", 3, "non-ASCII byte C3h"},
        {"CR LF line ends", "@topic A\r\nTitle\r\ntext\r\n***\r\n", 1, "carriage return"},
        {"tab", "@topic A\nTitle\n\tindented\n***\n", 3, "tab"},
        {"duplicate topic", "@topic A\nT\nx\n***\n@topic B\nT\nx\n***\n@topic A\nT\nx\n***\n", 9,
         "defined twice"},
        {"no end at end of file", "@topic A\nTitle\ntext\n", 3, "does not end with"},
        {"no end before next topic", "@topic A\nTitle\ntext\n@topic B\nT\nx\n***\n", 4,
         "does not end with"},
        {"text outside a page", "@topic A\nT\nx\n***\nstray\n", 5, "outside a page"},
        {"marker without name", "@topic\nT\nx\n***\n", 1, "without a topic name"},
        {"trailing blank in name", "@topic MAIN MENU \nT\nx\n***\n", 1, "trailing blanks"},
        {"number as topic", "@topic 42\nT\nx\n***\n", 1, "number"},
        {"page without text", "@topic A\nTitle\n***\n", 3, "no text"},
        {"page without title", "@topic A\n\ntext\n***\n", 2, "needs a title"},
        {"no page at all", "# nothing here\n", 1, "no page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each case, so that a line or message left by the case before cannot
        // satisfy the checks.
        help_index::HelpFiles files;
        help_index::HelpSourceError error;
        EXPECT_FALSE(help_index::BuildHelpFiles(c.source, files, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

}  // namespace
