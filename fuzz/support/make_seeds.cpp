// Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/ (the directory
// given, or the source tree's): result files of every shape the loader meets, help
// indexes that are right, and broken in each way the viewer must report, companions as
// the program writes them, as spreadsheets save them, and damaged, terminal input as
// terminals send it, and command lines of each form, right and wrong.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "results/companion_file.h"
#include "results/entry_table.h"
#include "tests/results/entries_fixture.h"

namespace fs = std::filesystem;

namespace {

// Has to be set before the first Seed call, since each path starts from it.
fs::path Root;

// Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the file is
// closed when the statement ends; a seed of the same name is overwritten.
void Seed(const char* target, const char* name, const std::string& bytes) {
    fs::create_directories(Root / target);
    std::ofstream(Root / target / name, std::ios::binary) << bytes;
}

// The remainders vary the three words from entry to entry: entry 10 gets 1, 0 and 0xFA, and 21976
// as its value 0.
std::vector<results::ResultEntry> Entries(int n) {
    std::vector<results::ResultEntry> v;
    for (int i = 0; i < n; ++i)
        v.push_back(
            fixture::Entry("Computer " + std::to_string(i), uint16_t(i % 9), uint16_t(i % 5),
                           uint16_t(0xF8 + i % 8),
                           {{0, uint32_t(21966 + i)}, {15, 1658}, {27, 485}, {33, 0xFFFFFFFF}}));
    return v;
}

void ResultFiles(const char* target) {
    using fixture::ResultFileBytes;
    Seed(target, "empty_file", "");
    Seed(target, "empty_table", fixture::Header());
    Seed(target, "one_entry", ResultFileBytes(Entries(1)));
    Seed(target, "full_table_170", ResultFileBytes(Entries(170)));
    Seed(target, "beyond_the_table_171", ResultFileBytes(Entries(171)));
    Seed(target, "old_header", ResultFileBytes(Entries(2), fixture::OldHeader()));
    // An entry takes 172 bytes in the file (30 of name, three words, 34 values of four bytes), so
    // these 100 end inside a fourth entry.
    Seed(target, "damaged_tail", ResultFileBytes(Entries(3)) + std::string(100, '\x5A'));
    Seed(target, "version_1_0", ResultFileBytes(Entries(2), fixture::Header("1.0")));
    Seed(target, "unknown_version", ResultFileBytes(Entries(1), fixture::Header("2.0")));
    Seed(target, "header_cut_short", fixture::Header().substr(0, 10));
    auto unterminated = Entries(1);
    // Fills the whole field, so that no zero byte is left to end the name.
    std::memset(unterminated[0].name, 'N', sizeof unterminated[0].name);
    Seed(target, "name_without_terminator", ResultFileBytes(unterminated));
}

// The help target's input: the index, a zero byte, the help text.
void Help(const char* name, const std::string& index, const std::string& help) {
    // The zero byte needs its count, as a plain literal of it would read as an empty string. The
    // index must hold none itself, because the target splits at the first.
    Seed("help", name, index + std::string(1, '\0') + help);
}

void HelpFiles() {
    const std::string text =
        "Main Menu\r\nThis is where every part starts.\r\n***\r\nOther Topic\r\none line\r\n";
    // The topic's byte offset, each line end counted as two: 11 + 34 + 5 = 50.
    const std::string second = std::to_string(text.find("Other"));
    Help("good", "LICENSE\n" + second + "\nMAIN MENU\n0\n", text);
    Help("unix_line_ends", "MAIN MENU\n0\n", "Main Menu\nline\n***\n");
    Help("no_such_topic", "LICENSE\n0\n", text);
    Help("no_number", "MAIN MENU\nabc\n", text);
    Help("topic_on_last_line", "LICENSE\n0\nMAIN MENU\n", text);
    // The text has 73 bytes, the last at offset 72, so 73 is the first offset without one.
    Help("offset_past_the_end", "MAIN MENU\n" + std::to_string(text.size()) + "\n", text);
    Help("negative_offset", "MAIN MENU\n-5\n", text);
    Help("too_long_a_number", "MAIN MENU\n99999999999999999999999\n", text);
    Help("empty_help_file", "MAIN MENU\n0\n", "");
    // The help file is cut to exactly 50 bytes, so the topic's offset, 50, is its end.
    Help("help_file_cut_short", "MAIN MENU\n" + second + "\n", text.substr(0, text.find("Other")));
    std::string longTopic = "Long Topic\n";
    for (int i = 0; i < 30; ++i)
        longTopic += "line " + std::to_string(i) + " " + std::string(90, 'x') + "\n";
    Help("longer_than_the_window", "MAIN MENU\n0\n", longTopic);
    Help("empty_index", "", text);
}

// The companion target's result file holds these three entries (fuzz/companion.cpp).
std::string OwnCompanion(const std::vector<double>& firstValues) {
    std::vector<results::ResultEntry> entries;
    for (int i = 0; i < 3; ++i)
        entries.push_back(fixture::Entry("Computer " + std::to_string(i), 3, 3, 0xFC,
                                         {{0, uint32_t(21966 + i)}, {15, 1658}, {33, 0xFFFFFFFF}}));
    fixture::SetTable(entries);
    for (int i = 0; i < 3; ++i) {
        core::PreciseSet p = core::NoPreciseSet();
        p[0] = firstValues[size_t(i)];
        p[15] = 1658.25 + i;
        results::SetPrecise(testmachine::Table(), i, p);
    }
    return results::CompanionText(testmachine::Table(), false);
}

void Companions() {
    const std::string own = OwnCompanion({21966.5, 21967.125, 21968.0});
    // Both offsets lie just past a CR LF, so the header and the rows keep their line ends and can
    // be joined in another order.
    const size_t firstRow = own.find("\r\n") + 2;
    const size_t secondRow = own.find("\r\n", firstRow) + 2;
    const std::string header = own.substr(0, firstRow);
    const std::string rows = own.substr(firstRow);
    Seed("companion", "as_written", own);
    Seed("companion", "byte_order_mark", "\xEF\xBB\xBF" + own);
    Seed("companion", "line_feeds_only", [&] {
        std::string lf = own;
        // Erases the CR and leaves the LF; each turn removes one pair, so the search runs out.
        for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
        return lf;
    }());
    Seed("companion", "header_only", header);
    Seed("companion", "empty", "");
    Seed("companion", "rows_in_another_order",
         header + own.substr(secondRow) + own.substr(firstRow, secondRow - firstRow));
    Seed("companion", "broken_row_first", header + "\"Bad\"x,1\r\n" + rows);
    Seed("companion", "quote_left_open", header + "\"Open,1\r\n" + rows);
    // The first row is cut before its first two adjacent commas and ended there; then all rows
    // follow whole, that one included.
    Seed("companion", "field_missing", header + rows.substr(0, rows.find(",,")) + "\r\n" + rows);
    Seed("companion", "twin_rows", own + rows);
    Seed(
        "companion", "rows_of_no_entry",
        OwnCompanion({0.001, 1e-300, 1.5e25}).substr(0, firstRow) + rows + [] {
            // The 9 characters replaced are "Computer" and its space, so the names become
            // Elsewhere0 to Elsewhere2, which match none of the three entries.
            std::string other = OwnCompanion({1, 2, 3});
            for (size_t at; (at = other.find("Computer ")) != std::string::npos;)
                other.replace(at, 9, "Elsewhere");
            return other.substr(other.find("\r\n") + 2);
        }());
    // 4.9e-324 is the smallest double above zero, and 1.7e306 stays finite even when multiplied by
    // 100.
    Seed("companion", "extreme_values", OwnCompanion({1e-300, 1.7e306, 4.9e-324}));
    // 0xC3 opens a two-byte UTF-8 character, but 0x28 cannot continue one. Only the first row's
    // name is replaced.
    Seed("companion", "not_utf8", header + "\"\xC3\x28\"" + rows.substr(rows.find(',')));
    Seed("companion", "no_line_end_at_the_end", own.substr(0, own.size() - 2));
}

// Terminal input in the key target's form (fuzz/keys.cpp): bytes as characters, F0h and
// a byte for a key of the terminal's description, F1h and three bytes for any character.
void Keys() {
    const std::string esc = "\x1b";
    Seed("keys", "plain_text", "Lab PC 1\r");
    Seed("keys", "control_keys", std::string("\x01\x08\x09\x0d\x1a\x1c\x7f", 7));
    Seed("keys", "alt_keys", esc + "1" + esc + "0" + esc + "x" + esc + esc);
    Seed("keys", "cursor_sequences", esc + "[A" + esc + "[1;5B" + esc + "OP" + esc + "OF");
    Seed("keys", "tilde_sequences", esc + "[3~" + esc + "[6;2~" + esc + "[15~" + esc + "[24~");
    Seed("keys", "numbers_past_any_int", esc + "[31;9999999999~" + esc + "[4294967299~");
    Seed("keys", "cut_short", esc + "[1");
    Seed("keys", "unknown_sequence", esc + "[99~" + esc + "[?1;2c");
    Seed("keys", "paste", esc + "[200~pasted " + esc + "[A\r\n" + esc + "[201~");
    Seed("keys", "position_report", esc + "[24;80R" + esc + "[1;2R");
    // F1, Down and a resize (KEY_MIN + 8, + 1, + 99h), then ESC and Up (+ 2).
    Seed("keys", "function_keys",
         std::string("\xF0\x08\xF0\x01\xF0\x99", 6) + esc + std::string("\xF0\x02", 2));
    Seed("keys", "wide_characters",
         std::string("\xF1\x00\x00\xE9\xF1\x00\x4E\x2D", 8) + std::string("\xF1\x10\xFF\xFF", 4));
}

// A command line in the command-line target's form (fuzz/command_line.cpp): the words
// behind the program's name, each ended by a zero byte.
void CommandLine(const char* name, const std::vector<std::string>& words) {
    std::string bytes;
    for (const std::string& w : words) bytes += w + std::string(1, '\0');
    Seed("command_line", name, bytes);
}

void CommandLines() {
    CommandLine("none", {});
    CommandLine("precise", {"--precise"});
    CommandLine("run_all_saved", {"--run=all", "--format=json", "--save", "  Lab PC  ", "--file",
                                  "x/A.LTS", "--terminal", "tty"});
    CommandLine("run_groups", {"--run", "disk,processor,output", "--format", "csv"});
    CommandLine("list", {"--list", "--file", "A.LTS", "--format", "text"});
    CommandLine("merge", {"--merge", "a/TESTRESU.LTS", "b.lts", "--file", "all.lts"});
    CommandLine("help_and_version", {"--help", "--version"});
    CommandLine("unknown_group", {"--run", "processor,,cpu"});
    CommandLine("empty_name", {"--run", "all", "--save", ""});
    CommandLine("name_with_escape", {"--run", "all", "--save", "a\x1b]0;title\x07"});
    CommandLine("long_argument", {"--run", "all", "--format", std::string(5000, 'x')});
    CommandLine("not_utf8", {"--list", "--file", "\xC3\x28\xFF.LTS", "--terminal", "\xC2\x9B"});
    CommandLine("given_twice", {"--run", "all", "--run", "disk", "--list=yes"});
}

}  // namespace

int main(int argc, char** argv) {
    Root = argc > 1 ? fs::path(argv[1]) : fs::path(ZEMTOVA_SOURCE_DIR) / "fuzz" / "corpus";
    ResultFiles("result_file");
    ResultFiles("import");
    HelpFiles();
    Companions();
    Keys();
    CommandLines();
    return 0;
}
