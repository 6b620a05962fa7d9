// TESTRESU.CSV: each entry's precise values beside TESTRESU.LTS, written in the same
// save, read at start, attached only to the entry they were written for.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "results/companion_file.h"
#include "results/entry_table.h"
#include "results/import.h"
#include "results/maintenance.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Tests the way of precise values from the table into TESTRESU.CSV and back to the right entries.
// The tests fill the table directly or write a result file and companion by hand, then save,
// restart or load, and compare text and values. A row finds its entry by name and classic scores,
// not by position, and an entry without a matching row has NaN. Values are hundredths of a unit in
// the table and whole units in the file, so 2.233 is written as 0.02233.
core::PreciseSet Precise(std::initializer_list<std::pair<int, double>> values) {
    core::PreciseSet p = core::NoPreciseSet();
    for (auto [t, v] : values) p[size_t(t)] = v;
    return p;
}

// A row as a spreadsheet would save it: the name quoted, then 34 scores and 34 values.
std::string Row(const std::string& quotedName, uint32_t firstScore,
                const std::string& firstPrecise = "") {
    // The name goes in as given, quotes included, so a caller must quote it and can also pass one
    // that needs special spelling.
    std::string row = quotedName + "," + std::to_string(firstScore);
    for (int t = 1; t < 34; ++t) row += ",0";
    row += "," + firstPrecise;
    for (int t = 1; t < 34; ++t) row += ",";
    return row + "\r\n";
}

void Load() { results::LoadResultFile(tmach::Table(), results::ResultFile); }

// The next start of the program, in the same directory: the table read again.
void Restart() {
    // Everything is read before BootScreen and written back after it, so the table can only get
    // its values from these files and not from what was in memory.
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* name : {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.BAK", "TESTRESU.CBK"})
        if (tmach::FileExists(name)) files.emplace_back(name, tmach::ReadFile(name));
    tmach::BootScreen();
    for (const auto& [name, bytes] : files) tmach::WriteFile(name, bytes);
    Load();
}

void Save() {
    tmach::Table().tableChanged = true;
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
}

// Splits at CR LF only; a lone line feed stays inside its line. A line end at the very end adds no
// empty line, and text after the last one is still returned: "a\r\nb" gives "a" and "b", as does
// "a\r\nb\r\n".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

TEST(Companion, WrittenBesideAResultFileThatStaysAsItWasDesigned) {
    tmach::BootScreen();
    // Code page 437: é is 82h, ■ FEh; a comma and quotes need quoting.
    const auto lab = fixture::Entry("Lab \"7\", \x82\xFE", 3, 3, 0xFC, {{0, 5}, {33, 0xFFFFFFFFu}});
    const auto old = fixture::Entry("Old PC", 3, 3, 0xFC, {{0, 12345}});
    results::AppendEntry(tmach::Table(), lab, Precise({{0, 2.233}, {3, 15.0}, {33, 123456789.0}}));
    results::AppendEntry(tmach::Table(), old);
    Save();
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), fixture::ResultFileBytes({lab, old}));

    const std::vector<std::string> lines = Lines(tmach::ReadFile("TESTRESU.CSV"));
    ASSERT_EQ(lines.size(), 3u);
    const std::string& header = lines[0];
    EXPECT_EQ(
        header.rfind(
            "\"Computer Name\",\"Processor Loop With CLC-commands, classic score (1/100 µs)\",", 0),
        0u);
    for (const char* column : {"\"HDisk 0 Track To Track Seek, classic score (1/100 ms)\"",
                               "\"BIOS Output, classic score (1/100 s)\"",
                               "\"Processor Loop With CLC-commands, precise time (µs)\"",
                               "\"RAM Access, Block Size 8 Bits, precise time (µs)\"",
                               "\"ANSI Driver Speed Test, precise time (s)\""})
        EXPECT_NE(header.find(column), std::string::npos) << column;
    EXPECT_EQ(std::count(header.begin(), header.end(), '"'), 2 * 69);

    std::string expected = "\"Lab \"\"7\"\", é■\",5";
    for (int t = 1; t < 33; ++t) expected += ",0";
    expected += ",4294967295,0.02233,,,0.15";
    for (int t = 4; t < 33; ++t) expected += ",";
    expected += ",1234567.89";
    EXPECT_EQ(lines[1], expected);
    std::string oldRow = "\"Old PC\",12345";
    for (int t = 1; t < 34; ++t) oldRow += ",0";
    EXPECT_EQ(lines[2], oldRow + std::string(34, ','));  // no precise values: empty fields

    // Read at the next start: the values come back with their entries, exactly.
    Restart();
    ASSERT_EQ(tmach::Table().count, 2);
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 0)[0], 2.233);
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 0)[3], 15.0);
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 0)[33], 123456789.0);
    EXPECT_TRUE(std::isnan(results::PreciseOf(tmach::Table(), 0)[1]));
    EXPECT_TRUE(std::isnan(results::PreciseOf(tmach::Table(), 1)[0]));
    EXPECT_STREQ(tmach::Table().entries[0].name, "Lab \"7\", \x82\xFE");
}

// Each time in its shortest text that reads back as the same value: the decimal point of
// the value's shortest text is moved, so nothing of a binary division shows. A value
// whose nearest decimal is long keeps its digits (3.6993175000000003 is another double
// than 3.6993175); texts of older files read as they always did.
TEST(Companion, EachTimeInItsShortestTextThatReadsBackExactly) {
    const struct {
        double hundredths;
        const char* text;  // in the unit
    } cases[] = {
        {2.233, "0.02233"},
        {15.0, "0.15"},
        {100, "1"},
        {0.5, "0.005"},
        {123456789.0, "1234567.89"},
        {3.6993175, "0.036993175"},
        {3.6993175000000003, "0.036993175000000003"},
        {1.0 / 3, "0.003333333333333333"},
        {2122.3529411764707, "21.223529411764707"},
        {1e-9, "1e-11"},
        {1e25, "1e23"},
    };
    tmach::BootScreen();
    for (const auto& c : cases)
        results::AppendEntry(tmach::Table(), fixture::Entry("PC", 3, 3, 0xFC, {{0, 1}}),
                             Precise({{0, c.hundredths}}));
    const std::vector<std::string> lines = Lines(results::CompanionText(tmach::Table(), false));
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string& line = lines[i + 1];
        size_t at = 0;
        for (int comma = 0; comma < 35; ++comma) at = line.find(',', at) + 1;
        EXPECT_EQ(line.substr(at, line.find(',', at) - at), cases[i].text) << cases[i].hundredths;
    }
    Save();
    Restart();
    ASSERT_EQ(tmach::Table().count, int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(results::PreciseOf(tmach::Table(), int(i))[0], cases[i].hundredths)
            << cases[i].text;

    // Written by an older copy, or by hand.
    tmach::BootScreen();
    tmach::WriteFile("TESTRESU.LTS",
                     fixture::ResultFileBytes({fixture::Entry("A", 3, 3, 0xFC, {{0, 1}}),
                                               fixture::Entry("B", 3, 3, 0xFC, {{0, 2}}),
                                               fixture::Entry("C", 3, 3, 0xFC, {{0, 3}})}));
    tmach::WriteFile("TESTRESU.CSV", "\"Computer Name\",\"and so on\"\r\n" +
                                         Row("\"A\"", 1, "0.022330000000000003") +
                                         Row("\"B\"", 2, "3.6993175E-2") + Row("\"C\"", 3, "1e+2"));
    Load();
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 0)[0], 2.2330000000000003);
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 1)[0], 3.6993175);
    EXPECT_EQ(results::PreciseOf(tmach::Table(), 2)[0], 1e4);
}

TEST(Companion, ARowBelongsOnlyToTheEntryItWasWrittenFor) {
    tmach::BootScreen();
    tmach::WriteFile("TESTRESU.LTS",
                     fixture::ResultFileBytes({fixture::Entry("Renamed", 3, 3, 0xFC, {{0, 1}}),
                                               fixture::Entry("Rescored", 3, 3, 0xFC, {{0, 99}}),
                                               fixture::Entry("Twin", 3, 3, 0xFC, {{0, 7}}),
                                               fixture::Entry("Twin", 3, 3, 0xFC, {{0, 7}}),
                                               fixture::Entry("Late", 3, 3, 0xFC, {{0, 4}}),
                                               fixture::Entry("\xFF", 3, 3, 0xFC, {{0, 8}})}));
    tmach::WriteFile("TESTRESU.CSV",
                     "\"Computer Name\",\"and so on\"\r\n" +
                         Row("\"Late\"", 4, "0.04") +      // rows in any order
                         Row("\"Old name\"", 1, "0.01") +  // renamed by an older program
                         Row("\"Rescored\"", 2, "0.02") +  // scores changed
                         Row("\"Twin\"", 7, "0.71") + Row("\"Twin\"", 7, "0.72") +
                         Row("\"\u00A0\"", 8, "0.08") +  // FFh, exactly
                         Row("\"Gone\"", 3, "0.03"));    // its entry deleted
    Load();
    const double expected[] = {NAN, NAN, 71, 72, 4, 8};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(results::PreciseOf(tmach::Table(), i)[0]));
        else
            EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), i)[0], expected[i]);
    }
}

TEST(Companion, DamagedRowsAttachNothing) {
    const std::string good = Row("\"Good\"", 5, "0.5");
    const struct {
        const char* what;
        std::string rows;
        bool goodAttaches;
        bool laterAttaches = false;
    } cases[] = {
        {"a field short", good.substr(0, good.size() - 3) + "\r\n", false},
        {"a word for a score", Row("\"Good\"", 5, "0.5").replace(9, 1, "five"), false},
        {"a score beyond 32 bits", Row("\"Good\"", 5, "0.5").replace(7, 1, "4294967301"), false},
        {"a negative time", Row("\"Good\"", 5, "-0.5"), false},
        {"an endless time", Row("\"Good\"", 5, "inf"), false},
        {"a stray quote costs its row only", good + "\"Bad\"x,1\r\n" + Row("\"Later\"", 6, "0.6"),
         true, true},
        {"no line end at the end", good.substr(0, good.size() - 2), true},
        {"line feeds only", good.substr(0, good.size() - 2) + "\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmach::BootScreen();
        tmach::WriteFile("TESTRESU.LTS",
                         fixture::ResultFileBytes({fixture::Entry("Good", 3, 3, 0xFC, {{0, 5}}),
                                                   fixture::Entry("Later", 3, 3, 0xFC, {{0, 6}})}));
        tmach::WriteFile("TESTRESU.CSV", c.rows);
        Load();
        ASSERT_EQ(tmach::Table().count, 2);
        EXPECT_EQ(core::HasPrecise(results::PreciseOf(tmach::Table(), 0)[0]), c.goodAttaches);
        EXPECT_EQ(core::HasPrecise(results::PreciseOf(tmach::Table(), 1)[0]), c.laterAttaches);
    }
}

// Rename, undo and import keep each entry's values (delete and sort: entry_precise_test).
TEST(Companion, ValuesSurviveRenameUndoAndTheNextStart) {
    tmach::BootScreen();
    results::AppendEntry(tmach::Table(), fixture::Entry("Alpha", 3, 3, 0xFC, {{0, 1}}),
                         Precise({{0, 1.25}}));
    results::AppendEntry(tmach::Table(), fixture::Entry("Beta", 3, 3, 0xFC, {{0, 2}}),
                         Precise({{0, 2.5}}));
    Save();
    Restart();
    results::SelectEntry(tmach::Table(), 1);
    auto keys = std::vector<uint16_t>(4, key::Backspace);
    for (uint16_t k : key::Text("Gamma")) keys.push_back(k);
    keys.push_back(key::Enter);
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 1)[0], 2.5);

    // Undo: the file's names, and the file's values with them.
    results::SetPrecise(tmach::Table(), 0, Precise({}));
    tmach::Keys({key::Char('y')});
    ASSERT_TRUE(tmach::Run([] { results::UndoAllChanges(tmach::Table(), tmach::ThisRun()); }));
    EXPECT_STREQ(tmach::Table().entries[1].name, "Beta");
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 0)[0], 1.25);
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 1)[0], 2.5);

    // Saved under the new name, the row carries it and attaches again.
    results::SelectEntry(tmach::Table(), 1);
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::RenameEntry(tmach::Table()); }));
    Save();
    Restart();
    EXPECT_STREQ(tmach::Table().entries[1].name, "Gamma");
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 1)[0], 2.5);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.CBK").find("Gamma"),
              std::string::npos);  // the backup is the old one
    EXPECT_NE(tmach::ReadFile("TESTRESU.CBK").find("Beta"), std::string::npos);
}

TEST(Companion, ThisRunsValuesAreSavedWithTheNameGivenAtExit) {
    tmach::BootScreen();
    tmach::ThisRun().groupsRun = core::AllGroups;
    core::KeepResult(tmach::ThisRun(), 0, {0, 0.875});  // below the classic scale
    results::AddThisRun(tmach::Table(), tmach::ThisRun());
    std::vector<uint16_t> keys = {key::Enter};
    keys.insert(keys.end(), 15, key::Backspace);
    for (uint16_t k : key::Text("Here")) keys.push_back(k);
    keys.push_back(key::Enter);
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    Restart();
    ASSERT_EQ(tmach::Table().count, 1);
    EXPECT_STREQ(tmach::Table().entries[0].name, "Here");
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 0)[0], 0.875);
}

TEST(Companion, AnImportTakesTheValuesOfItsSourcesCompanion) {
    tmach::BootScreen();
    results::AppendEntry(tmach::Table(), fixture::Entry("Mine"), Precise({{0, 9.0}}));
    // Both read-only: reading never needs to write.
    tmach::WriteFile("OTHER.LTS",
                     fixture::ResultFileBytes({fixture::Entry("Theirs 1", 3, 3, 0xFC, {{0, 1}}),
                                               fixture::Entry("Theirs 2", 3, 3, 0xFC, {{0, 2}})}));
    tmach::WriteFile("OTHER.CSV", Row("\"Theirs 2\"", 2, "0.02") + Row("\"Theirs 1\"", 1, "0.01"));
    chmod((tmach::TempDir() + "/OTHER.LTS").c_str(), 0444);
    chmod((tmach::TempDir() + "/OTHER.CSV").c_str(), 0444);
    auto keys = key::Text("OTHER.LTS");
    keys.insert(keys.end(), {key::Enter, key::Down, key::Space, key::Enter});
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::ImportEntries(tmach::Table()); }));
    ASSERT_EQ(tmach::Table().count, 2);
    EXPECT_STREQ(tmach::Table().entries[1].name, "Theirs 2");
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 0)[0], 9.0);
    EXPECT_DOUBLE_EQ(results::PreciseOf(tmach::Table(), 1)[0], 2.0);
}

}  // namespace
