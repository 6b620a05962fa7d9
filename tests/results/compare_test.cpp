#include <gtest/gtest.h>

#include "core/run_state.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "results/result_sheet.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using results::ComparisonMode;

namespace {

void BootWith(int selected) {
    tmach::Boot();
    ui::InitScreen();
    fixture::SetTable({
        fixture::Entry("Desk 286", 2, 0, 0xFC, {{0, 5000}, {15, 2000}, {27, 400}}),
        fixture::Entry("Tower 386", 3, 3, 0xFC, {{0, 2500}, {15, 1000}, {27, 800}}),
        fixture::Entry("Laptop", 0, 0, 0xFE, {{0, 9000}}),
    });
    tmach::Table().selectedEntry = uint16_t(selected);
}

// In the order in which Down steps through the screens, so an index here is also the screen number
// in the cases below.
const char* const Titles[] = {"Processor And Memory Benchmarks", "Fixed Disk Benchmarks",
                              "BIOS And DOS Benchmarks"};

// Recognises the comparison screen by the title in the top row. An empty result means that none of
// the three titles is there, as when the comparison was left before its first screen.
std::string ShownScreen() {
    for (const char* t : Titles)
        if (tmach::RowText(0).find(t) != std::string::npos) return t;
    return "";
}

// The names the two-computer form shows: the second computer's on row 2, the first's
// on row 4.
std::string SecondShown() { return tmach::RowText(2, 8, 37); }
std::string FirstShown() { return tmach::RowText(4, 8, 30); }
// Pads on the left, so "Tower 386" with its 9 characters gets 21 blanks at width 30. The name must
// not be longer than the width: the subtraction is unsigned and would wrap round to a huge count.
std::string RightAligned(const std::string& name, size_t width) {
    return std::string(width - name.size(), ' ') + name;
}

TEST(Comparison, TwoEntriesPickedThenViewed) {
    BootWith(2);
    // Type 1; first computer: entry 1 (Up from 2); second: entry 0 (Up from the first).
    tmach::Keys({key::Enter, key::Up, key::Enter, key::Up, key::Enter});
    EXPECT_FALSE(tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(tmach::Table().selectedEntry, 0);  // where the second picker left its bar
    EXPECT_EQ(ShownScreen(), Titles[0]);
    EXPECT_EQ(FirstShown(), RightAligned("Tower 386", 30));
    EXPECT_EQ(SecondShown(), RightAligned("Desk 286", 37));
    EXPECT_NE(tmach::RowText(5).find("Ratio"), std::string::npos);
    EXPECT_EQ(tmach::RowText(24, 7, 63),
              "Use ↓ ↑ to change screens. F10 to print results. ESC to go back");
    EXPECT_EQ(tmach::AttrAt(7, 24), ui::ColourScheme.ScreenText);
    EXPECT_STREQ(ui::CurrentHelpTopic, "COMPARE ENTRIES");
}

TEST(Comparison, SecondPickerNamesTheFirstAndMayTakeItAgain) {
    BootWith(0);
    tmach::Keys({key::Enter, key::Down, key::Enter});
    EXPECT_FALSE(tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
    EXPECT_TRUE(tmach::ScreenContains("Select SECOND Computer For Comparison"));
    EXPECT_TRUE(tmach::ScreenContains("COMPUTER SELECTED FIRST IS \"Tower 386\"."));

    BootWith(0);
    tmach::Keys({key::Enter, key::Down, key::Enter, key::Enter});
    EXPECT_FALSE(tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
    EXPECT_EQ(FirstShown(), RightAligned("Tower 386", 30));
    EXPECT_EQ(SecondShown(), RightAligned("Tower 386", 37));
    EXPECT_EQ(tmach::Table().selectedEntry, 1);
}

TEST(Comparison, UpAndDownCycleTheScreens) {
    struct Case {
        std::vector<uint16_t> keys;
        int screen;
    } cases[] = {
        {{}, 0},
        {{key::Down}, 1},
        {{key::Down, key::Down}, 2},
        {{key::Down, key::Down, key::Down}, 0},
        {{key::Up}, 2},
        {{key::Up, key::Up}, 1},
        {{key::Left, key::Right, key::Char('a'), key::F3}, 0},  // no effect
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        BootWith(0);
        tmach::Keys(c.keys);
        EXPECT_FALSE(tmach::Run([] {
            results::CompareView(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0,
                                 1);
        }));
        EXPECT_EQ(ShownScreen(), Titles[c.screen]);
        EXPECT_TRUE(tmach::ScreenContains("F10 to print results"));
    }
}

// Both entries with a precise CLC loop; the disk rows have classic values only.
ComparisonMode Mode = ComparisonMode::TwoEntries;
void WithPrecise(int type) {
    BootWith(0);
    Mode = type == 1 ? ComparisonMode::TwoEntries : ComparisonMode::AgainstIndexPcs;
    core::PreciseSet p = core::NoPreciseSet();
    p[0] = 4987.6;
    results::SetPrecise(tmach::Table(), 0, p);
    p[0] = 2512.3;
    results::SetPrecise(tmach::Table(), 1, p);
}

TEST(Comparison, F2SwitchesTheFormOfBothKindsAndTheNextScreenKeepsIt) {
    const struct {
        int type;
        const char* classic;
        const char* precise;
        const char* disk;  // the next screen, in the precise form: classic values
    } cases[] = {
        {1, "│    50.00 µs │    25.00 µs │   0.50    ║",
         "│    49.88 µs │    25.12 µs │  0.504    ║", "│    20.00 ms │    10.00 ms │  0.500    ║"},
        {2, "│   50.00 µs │ 4.39 │ 0.99 │ 0.71 │ 0.37║",
         "│   49.88 µs │ 4.40 │ 1.00 │0.713 │0.374║", "│   20.00 ms │0.829 │0.514 │0.625 │0.575║"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WithPrecise(c.type);
        EXPECT_FALSE(
            tmach::Run([] { results::CompareView(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        const std::vector<uint8_t> classic = tmach::ScreenCells();
        EXPECT_EQ(tmach::RowText(6, 39, 41), c.classic);

        WithPrecise(c.type);
        tmach::Keys({key::F2});
        EXPECT_FALSE(
            tmach::Run([] { results::CompareView(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        EXPECT_EQ(ShownScreen(), Titles[0]);
        EXPECT_EQ(tmach::RowText(6, 39, 41), c.precise);
        EXPECT_EQ(tmach::RowText(23, 2, 30), "Precise form: F2 shows classic");
        EXPECT_EQ(tmach::RowText(24, 7, 63),
                  "Use ↓ ↑ to change screens. F10 to print results. ESC to go back");
        EXPECT_STREQ(ui::CurrentHelpTopic, "COMPARE ENTRIES");

        WithPrecise(c.type);
        tmach::Keys({key::F2, key::Down});
        EXPECT_FALSE(
            tmach::Run([] { results::CompareView(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        EXPECT_EQ(ShownScreen(), Titles[1]);
        EXPECT_EQ(tmach::RowText(6, 39, 41), c.disk);
        EXPECT_EQ(tmach::RowText(23, 2, 30), "Precise form: F2 shows classic");

        // The menu comes back over the screen: F2 does nothing there any more.
        WithPrecise(c.type);
        tmach::Keys({key::F2, key::Esc});
        EXPECT_TRUE(
            tmach::Run([] { results::CompareView(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        EXPECT_EQ(tmach::RowText(6, 39, 41), c.precise);
        EXPECT_EQ(tmach::RowText(23, 2, 36), "Precise form" + std::string(24, ' '));

        WithPrecise(c.type);
        tmach::Keys({key::F2, key::F2});
        EXPECT_FALSE(
            tmach::Run([] { results::CompareView(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        EXPECT_EQ(tmach::ScreenCells(), classic);
    }
}

TEST(Comparison, NothingRunsAndEverythingIsPutBack) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        BootWith(2);
        tmach::ThisRun().groupsRun = 2;
        tmach::ThisRun().scores[3] = 777;
        std::vector<uint16_t> keys;
        if (type == 2) keys.push_back(key::Down);
        keys.insert(keys.end(), {key::Enter, key::Up, key::Enter});
        if (type == 1) keys.push_back(key::Enter);
        keys.insert(keys.end(), {key::Down, key::Down, key::Up, key::Esc});
        tmach::Keys(keys);
        EXPECT_TRUE(
            tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
        EXPECT_EQ(tmach::Table().selectedEntry, 2);
        EXPECT_EQ(tmach::ThisRun().groupsRun, 2);
        EXPECT_EQ(tmach::ThisRun().scores[3], 777u);
        EXPECT_EQ(tmach::ThisRun().scores[0], 0u);
        EXPECT_EQ(tmach::Table().count, 3);
    }
    // ESC in the type menu or in a picker shows nothing.
    for (auto keys : {std::vector<uint16_t>{key::Esc},
                      {key::Enter, key::Esc},
                      {key::Enter, key::Enter, key::Esc},
                      {key::Down, key::Enter, key::Esc}}) {
        BootWith(1);
        tmach::Keys(keys);
        EXPECT_TRUE(
            tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
        EXPECT_EQ(ShownScreen(), "");
        EXPECT_EQ(tmach::Table().selectedEntry, 1);
    }
}

TEST(Comparison, IndexPcTypeHasOnePickerAndTheIndexForm) {
    BootWith(0);
    tmach::Keys({key::Down, key::Enter, key::Enter});
    EXPECT_FALSE(tmach::Run([] { results::SelectComparison(tmach::Table(), tmach::Choices()); }));
    EXPECT_TRUE(tmach::ScreenContains("Index relative to IBM"));
    EXPECT_EQ(FirstShown(), RightAligned("Desk 286", 30));
    EXPECT_FALSE(tmach::ScreenContains("Select SECOND Computer For Comparison"));
}

// A comparison shows the stored scores, also where an entry has none, and measures
// nothing: this run's scores and groups stay as they are.
int Measured = 0;
// Stands in for the measuring functions. Besides counting the call it returns 7, which differs
// from the 99 and the zeros expected below, so a result that was kept would show as well.
core::TestResult Counted(int) {
    ++Measured;
    return {7, 7.0};
}

TEST(Comparison, ShowsTheStoredScoresAndMeasuresNothing) {
    for (ComparisonMode mode : {ComparisonMode::TwoEntries, ComparisonMode::AgainstIndexPcs}) {
        tmach::BootScreen(tmach::TestConfig(), tmach::MeasureAllWith(Counted));
        fixture::SetTable({fixture::Entry("Desk 286", 2, 0, 0xFC, {{0, 1234}}),
                           fixture::Entry("Tower 386", 3, 3, 0xFC, {{0, 2500}})});
        tmach::ThisRun().scores[0] = 99;
        Measured = 0;
        results::ShowProcessorMemoryResults(results::ComparedEntries(tmach::Table(), mode, 0, 1),
                                            results::Pause::None, tmach::Choices());
        EXPECT_NE(tmach::RowText(6, 39, 41).find("12.34 µs"), std::string::npos);
        EXPECT_NE(tmach::RowText(7, 39, 12).find("--"), std::string::npos);
        EXPECT_EQ(Measured, 0);
        EXPECT_EQ(tmach::ThisRun().scores[0], 99u);
        EXPECT_EQ(tmach::ThisRun().scores[1], 0u);
        EXPECT_FALSE(core::HasPrecise(tmach::ThisRun().precise[1]));
        EXPECT_EQ(tmach::ThisRun().groupsRun, 0);
    }
}

TEST(Comparison, HelpKeysOpenTheirTopics) {
    struct Case {
        uint16_t key;
        const char* topic;
    } cases[] = {{key::F5, "PROC AND MEM"},
                 {key::F6, "FIXED DISK"},
                 {key::F7, "BIOS AND DOS"},
                 {key::F1, "COMPARE ENTRIES"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        BootWith(0);
        tmach::CopyHelpFiles();
        tmach::Keys({key::Down, c.key});
        EXPECT_FALSE(tmach::Run([] {
            results::CompareView(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0,
                                 1);
        }));
        EXPECT_STREQ(ui::CurrentHelpTopic, c.topic);
        EXPECT_TRUE(tmach::ScreenContains("Press Space Bar To Continue"));
    }
    // Help returns to the same screen without drawing it again.
    BootWith(0);
    tmach::CopyHelpFiles();
    tmach::Keys({key::Down, key::F7, key::Space});
    EXPECT_FALSE(tmach::Run([] {
        results::CompareView(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_EQ(ShownScreen(), Titles[1]);
    EXPECT_STREQ(ui::CurrentHelpTopic, "COMPARE ENTRIES");
}

TEST(Comparison, F10PrintsTheComparedComputers) {
    BootWith(0);
    std::strcpy(tmach::Choices().outputDevice, "CMP.TXT");
    tmach::Keys({key::Down, key::F10, key::Down, key::Enter, key::Space});
    EXPECT_FALSE(tmach::Run([] {
        results::CompareView(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 2, 1);
    }));
    EXPECT_TRUE(tmach::ScreenContains("Select Output Menu"));
    const std::string sheet = tmach::ReadFile("CMP.TXT");
    EXPECT_EQ(sheet.rfind("ZEMTOVA V 1.3 BENCHMARK RESULT SHEET\r\n", 0), 0u);
    EXPECT_NE(sheet.find("COMPUTER: Laptop\r\n"), std::string::npos);
    EXPECT_EQ(sheet.back(), '\f');

    // ESC leaves the print menu; the view is not drawn again and still takes its keys.
    BootWith(0);
    std::strcpy(tmach::Choices().outputDevice, "CMP.TXT");
    tmach::Keys({key::Down, key::F10, key::Esc, key::Up});
    EXPECT_FALSE(tmach::Run([] {
        results::CompareView(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_EQ(ShownScreen(), Titles[0]);
    EXPECT_FALSE(tmach::FileExists("CMP.TXT"));
}

TEST(PrintChoices, MenuItemsAndTheOutputDevice) {
    BootWith(0);
    const std::string device = "C:\\SHEETS\\FROM\\THE\\COMPARISON\\OF\\TWO\\COMPUTERS.TXT";
    ASSERT_GT(device.size(), 42u);
    std::strcpy(tmach::Choices().outputDevice, device.c_str());
    EXPECT_FALSE(tmach::Run([] {
        results::PrintChoices(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_TRUE(tmach::ScreenContains("Output Device - " + device.substr(0, 42) + " "));
    EXPECT_FALSE(tmach::ScreenContains(device.substr(0, 43)));
    EXPECT_STREQ(tmach::Choices().outputDevice, device.c_str());  // used whole
    EXPECT_STREQ(ui::CurrentHelpTopic, "PRINT CHOICES");

    // Item 3 edits it; the menu comes back on that item with the new text.
    BootWith(0);
    std::strcpy(tmach::Choices().outputDevice, "PRN");
    std::vector<uint16_t> keys = {key::Down,      key::Down,      key::Enter,
                                  key::Backspace, key::Backspace, key::Backspace};
    for (uint16_t k : key::Text("OUT.TXT  ")) keys.push_back(k);
    keys.insert(keys.end(), {key::Enter, key::Up, key::Up, key::Enter});
    tmach::Keys(keys);
    EXPECT_FALSE(tmach::Run([] {
        results::PrintChoices(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_STREQ(tmach::Choices().outputDevice, "OUT.TXT");
    EXPECT_TRUE(tmach::ScreenContains("Results Are Printed."));
    EXPECT_TRUE(tmach::FileExists("OUT.TXT"));

    BootWith(0);
    tmach::Keys({key::Down, key::Down, key::Enter});
    EXPECT_FALSE(tmach::Run([] {
        results::PrintChoices(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_TRUE(tmach::ScreenContains("Where Should Information Be Printed"));
    EXPECT_TRUE(tmach::ScreenContains("Select destination device for the printable sheet."));
    EXPECT_TRUE(tmach::ScreenContains("A filename can be specified. Existing files will be"));
    EXPECT_TRUE(tmach::ScreenContains("written over. Choose \"PRN\" for output to printer."));
    EXPECT_EQ(tmach::RowText(14, 17, 5), "> PRN");
}

TEST(PrintChoices, ThisRunsEntryGetsItsNameBeforeTheSheet) {
    BootWith(0);
    std::strcpy(tmach::Table().entries[1].name, results::PlaceholderName);
    results::MarkThisRun(tmach::Table(), 1);
    std::strcpy(tmach::Choices().outputDevice, "NAMED.TXT");
    tmach::Table().thisComputerAdded = true;
    std::vector<uint16_t> keys(15, key::Backspace);
    for (uint16_t k : key::Text("My PC")) keys.push_back(k);
    keys.insert(keys.end(), {key::Enter, key::Enter, key::Space, key::Esc});
    tmach::Keys(keys);
    const uint16_t selected = tmach::Table().selectedEntry;
    EXPECT_TRUE(tmach::Run([] {
        results::PrintChoices(tmach::Table(), tmach::Choices(), ComparisonMode::TwoEntries, 0, 1);
    }));
    EXPECT_STREQ(tmach::Table().entries[1].name, "My PC");
    EXPECT_NE(tmach::ReadFile("NAMED.TXT").find("My PC"), std::string::npos);
    EXPECT_EQ(tmach::Table().selectedEntry, selected);

    // Not asked when this run's entry is not on the sheet, nor for an entry of the file
    // that was saved under the placeholder.
    for (bool thisRun : {true, false}) {
        BootWith(0);
        std::strcpy(tmach::Table().entries[1].name, results::PlaceholderName);
        if (thisRun) results::MarkThisRun(tmach::Table(), 1);
        tmach::Table().thisComputerAdded = true;
        Mode = thisRun ? ComparisonMode::AgainstIndexPcs : ComparisonMode::TwoEntries;
        EXPECT_FALSE(tmach::Run(
            [] { results::PrintChoices(tmach::Table(), tmach::Choices(), Mode, 0, 1); }));
        EXPECT_FALSE(tmach::ScreenContains("What Is The Name Of This Computer?"));
        EXPECT_TRUE(tmach::ScreenContains("Select Output Menu"));
    }
}

}  // namespace
