#include <gtest/gtest.h>

#include <vector>

#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/examine_menu.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;

namespace {

void BootWith(int entries, int selected) {
    tmach::Boot();
    ui::InitScreen();
    fixture::NumberedTable(entries);
    tmach::Table().selectedEntry = uint16_t(selected);
}

void OpenList() {
    ui::OpenWindow(results::ListWindow, "Browse Through Entries",
                   uint8_t(ui::ColourScheme.WindowFrame));
}

// The list row (0-10) on which the bar is painted, or -1.
int BarRow() {
    // The eleven list rows are screen rows 8 to 18. A row counts when both ends of the bar,
    // columns 10 and 65, are inverse, so a half-painted bar is not found. A second painted row
    // turns the result into 99, which no case expects, so a bar left behind by a move makes the
    // test fail.
    int found = -1;
    for (int r = 0; r < 11; ++r)
        if (tmach::AttrAt(10, 8 + r) == ui::Inverse(ui::ColourScheme.WindowText) &&
            tmach::AttrAt(65, 8 + r) == ui::Inverse(ui::ColourScheme.WindowText))
            found = found < 0 ? r : 99;
    return found;
}

// One run of the list: the table size, the entry selected at the start, the keys, and where the
// bar must end up.
struct Move {
    int entries, selected;
    std::vector<uint16_t> keys;
    int entry;  // under the bar afterwards
    int row;    // list row of the bar
};

TEST(EntryPicker, BarMovement) {
    auto times = [](int n, uint16_t k) { return std::vector<uint16_t>(size_t(n), k); };
    auto then = [](std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Move moves[] = {
        {3, 0, {}, 0, 5},
        {3, 0, {key::Up}, 0, 5},
        {3, 0, {key::Down, key::Down}, 2, 7},
        {3, 0, {key::Down, key::Down, key::Down}, 2, 7},
        {3, 0, {key::PgDn}, 2, 5},
        {3, 2, {key::PgUp}, 0, 5},
        {3, 7, {}, 2, 5},  // beyond the table: starts on the last entry
        {40, 0, times(4, key::Down), 4, 9},
        {40, 0, times(5, key::Down), 5, 9},  // the list scrolls, the bar stays
        {40, 0, times(12, key::Down), 12, 9},
        {40, 0, then(times(4, key::Down), {key::PgDn}), 14, 9},
        {40, 0, then(times(4, key::Down), {key::PgDn, key::PgDn, key::PgDn, key::PgDn}), 39, 9},
        {40, 30, {key::PgDn}, 39, 5},
        {40, 39, {key::Down}, 39, 5},
        {40, 39, {key::PgDn}, 39, 5},
        {40, 20, times(5, key::Up), 15, 1},
        {40, 20, times(6, key::Up), 14, 1},
        {40, 3, {key::PgUp}, 0, 5},
        {40, 12, {key::PgUp}, 2, 5},
        {40, 0, then(times(8, key::Down), {key::PgUp}), 0, 9},
        {40, 5, {key::Up, key::Up, key::Up, key::Up, key::Up, key::Up}, 0, 1},
        {40, 0, {key::Space, key::Left, key::Right, key::Char('x')}, 0, 5},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(::testing::Message() << m.entries << " entries from " << m.selected << ", "
                                          << m.keys.size() << " keys");
        BootWith(m.entries, m.selected);
        OpenList();
        tmach::Keys(m.keys);
        EXPECT_FALSE(tmach::Run([] { results::PickEntry(tmach::Table(), results::PickBrowse); }));
        EXPECT_EQ(BarRow(), m.row);

        BootWith(m.entries, m.selected);
        OpenList();
        tmach::Keys(m.keys);
        tmach::Keys({key::Enter});
        bool chosen = false;
        EXPECT_TRUE(
            tmach::Run([&] { chosen = results::PickEntry(tmach::Table(), results::PickBrowse); }));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(tmach::Table().selectedEntry, m.entry);
    }
}

TEST(EntryPicker, EscLeavesTheSelectionAndClosesTheWindow) {
    BootWith(40, 7);
    auto before = tmach::ScreenCells();
    OpenList();
    tmach::Keys({key::Down, key::Down, key::PgDn, key::Esc});
    bool chosen = true;
    EXPECT_TRUE(
        tmach::Run([&] { chosen = results::PickEntry(tmach::Table(), results::PickBrowse); }));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(tmach::Table().selectedEntry, 7);
    EXPECT_EQ(tmach::ScreenCells(), before);
}

TEST(EntryPicker, ListRowsAndColumns) {
    tmach::Boot();
    ui::InitScreen();
    fixture::SetTable({
        fixture::Entry("Tower 386", 3, 3, 0xFC), fixture::Entry("Old XT", 0, 0, 0xFE),
        fixture::Entry("From elsewhere", 12, 9, 0x00),  // codes without names
    });
    OpenList();
    EXPECT_FALSE(tmach::Run([] { results::PickEntry(tmach::Table(), results::PickBrowse); }));
    EXPECT_EQ(tmach::RowText(7, 9, 58),
              "┌─Computer Name──────────────────┬─CPU───┬─CoCPU─┬─ID────┐");
    const std::string empty = "│                                │       │       │       │";
    for (int r = 8; r <= 12; ++r) EXPECT_EQ(tmach::RowText(r, 9, 58), empty) << r;
    EXPECT_EQ(tmach::RowText(13, 9, 58),
              "│ Tower 386                      │ 80386 │ 80387 │ PC AT │");
    EXPECT_EQ(tmach::RowText(14, 9, 58),
              "│ Old XT                         │  8088 │  none │ PC XT │");
    EXPECT_EQ(tmach::RowText(15, 9, 58),
              "│ From elsewhere                 │   -?- │   -?- │   -?- │");
    for (int r = 16; r <= 18; ++r) EXPECT_EQ(tmach::RowText(r, 9, 58), empty) << r;
    EXPECT_EQ(tmach::RowText(19, 9, 58),
              "└────────────────────────────────┴───────┴───────┴───────┘");
    EXPECT_EQ(tmach::RowText(20, 10, 21), "Use ↑ ↓ → ← ESC ENTER");
    EXPECT_EQ(tmach::AttrAt(9, 13), ui::ColourScheme.WindowText);
    EXPECT_EQ(tmach::AttrAt(10, 20), ui::ColourScheme.WindowFrame);
    EXPECT_EQ(tmach::RowText(6, 9, 10), std::string(10, ' '));  // no heading when browsing
}

TEST(EntryPicker, SecondAndImportHeadings) {
    BootWith(3, 1);
    OpenList();
    EXPECT_FALSE(tmach::Run([] { results::PickEntry(tmach::Table(), results::PickSecond); }));
    EXPECT_EQ(tmach::RowText(6, 9, 41), "COMPUTER SELECTED FIRST IS \"Computer 01\".");
    EXPECT_EQ(tmach::AttrAt(9, 6), ui::ColourScheme.WindowFrame);
    EXPECT_EQ(BarRow(), 5);  // starts on the first computer

    // Space marks only in the import picker.
    BootWith(3, 0);
    OpenList();
    tmach::Keys({key::Space, key::Down, key::Down, key::Space, key::Space, key::Up, key::Up});
    results::ImportMarks marks = {};
    EXPECT_FALSE(
        tmach::Run([&] { results::PickEntry(tmach::Table(), results::PickImport, &marks); }));
    EXPECT_EQ(tmach::RowText(6, 9, 55), "USE SPACE BAR TO SELECT AND UNSELECT ENTRIES FOR IMPORT");
    EXPECT_EQ(tmach::RowText(7, 9, 58),
              "┌─Computer Name──────────────────┬─CPU───┬─CoCPU─┬─IMPORT┐");
    EXPECT_EQ(tmach::RowText(20, 10, 27), "Use ↑ ↓ → ← ESC ENTER SPACE");
    EXPECT_EQ(tmach::RowText(13, 59, 8), "  YES  │");
    EXPECT_EQ(tmach::RowText(14, 59, 8), "   NO  │");
    EXPECT_EQ(tmach::RowText(15, 59, 8), "   NO  │");
    EXPECT_TRUE(marks[0]);
    EXPECT_FALSE(marks[2]);

    BootWith(3, 0);
    OpenList();
    tmach::Keys({key::Space});
    EXPECT_FALSE(tmach::Run([] { results::PickEntry(tmach::Table(), results::PickBrowse); }));
    EXPECT_EQ(tmach::RowText(13, 59, 8), " PC AT │");
}

// Each mode's list opens its own help page with F1, whoever opened it, and gives the
// caller's topic back.
TEST(EntryPicker, EachModeHasItsHelpTopic) {
    const struct {
        results::PickerMode mode;
        const char* topic;
    } cases[] = {
        {results::PickBrowse, "BROWSE ENTRIES"},
        {results::PickFirst, "COMPARE ENTRIES SELECT"},
        {results::PickSecond, "COMPARE ENTRIES SELECT"},
        {results::PickRename, "CHANGE NAME SELECT"},
        {results::PickDelete, "DELETE SELECT"},
        {results::PickImport, "IMPORT DATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        BootWith(3, 0);
        tmach::CopyHelpFiles();
        ui::CurrentHelpTopic = "CALLER";
        OpenList();
        tmach::Keys({key::F1});
        const results::PickerMode mode = c.mode;
        EXPECT_FALSE(tmach::Run([mode] { results::PickEntry(tmach::Table(), mode); }));
        EXPECT_STREQ(ui::CurrentHelpTopic, c.topic);
        EXPECT_TRUE(tmach::ScreenContains("Press Space Bar To Continue"));  // the help page

        BootWith(3, 0);
        ui::CurrentHelpTopic = "CALLER";
        OpenList();
        tmach::Keys({key::Esc});
        EXPECT_TRUE(tmach::Run([mode] { results::PickEntry(tmach::Table(), mode); }));
        EXPECT_STREQ(ui::CurrentHelpTopic, "CALLER");
    }
}

TEST(ExamineMenu, GivesSelectedEntryBackAndRemembersItsItem) {
    BootWith(5, 2);
    // Browse, move to entry 3, Enter; the menu comes back on item 1: browse again.
    tmach::Keys({key::Enter, key::Down, key::Enter, key::Enter});
    EXPECT_FALSE(tmach::Run(
        [] { results::ExamineResultsMenu(tmach::Table(), tmach::ThisRun(), tmach::Choices()); }));
    EXPECT_EQ(BarRow(), 5);
    EXPECT_TRUE(tmach::ScreenContains("Computer 03"));
    EXPECT_EQ(tmach::RowText(13, 11, 11), "Computer 03");
    EXPECT_STREQ(ui::CurrentHelpTopic, "BROWSE ENTRIES");

    BootWith(5, 2);
    tmach::Keys({key::Enter, key::Down, key::Enter, key::Esc});
    EXPECT_TRUE(tmach::Run(
        [] { results::ExamineResultsMenu(tmach::Table(), tmach::ThisRun(), tmach::Choices()); }));
    EXPECT_EQ(tmach::Table().selectedEntry, 2);
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
}

TEST(ExamineMenu, EmptyTableShowsTheMessageInsteadOfTheMenu) {
    BootWith(0, 0);
    EXPECT_FALSE(tmach::Run(
        [] { results::ExamineResultsMenu(tmach::Table(), tmach::ThisRun(), tmach::Choices()); }));
    EXPECT_TRUE(tmach::ScreenContains("There are no saved entries!"));
    EXPECT_FALSE(tmach::ScreenContains("Examine Results Menu"));
    EXPECT_STREQ(ui::CurrentHelpTopic, "NO SAVED ENTRIES");
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run(
        [] { results::ExamineResultsMenu(tmach::Table(), tmach::ThisRun(), tmach::Choices()); }));

    // Deleting the last entry closes the menu the same way.
    BootWith(1, 0);
    tmach::Keys({key::Digit(4), key::Enter, key::Enter, key::Char('y')});
    EXPECT_FALSE(tmach::Run(
        [] { results::ExamineResultsMenu(tmach::Table(), tmach::ThisRun(), tmach::Choices()); }));
    EXPECT_EQ(tmach::Table().count, 0);
    EXPECT_TRUE(tmach::ScreenContains("There are no saved entries!"));
}

}  // namespace
