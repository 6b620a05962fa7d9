#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/run_menu.h"
#include "core/run_state.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_screens.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using results::ComparisonMode;
using results::Pause;

namespace {

using tmach::BootScreen;

// A test name as a row shows it: 36 columns and the blank before the rule.
std::string Named(const char* name) { return name + std::string(37 - std::strlen(name), ' '); }

// Prints into a cleared screen at the top left and strips only the blanks at the end, so the
// padding in front of a short number stays in the result.
std::string PrintedIndex(uint32_t value, uint32_t base) {
    ui::SetCursorPos(0, 0);
    ui::ClearScreen(0x07);
    results::FormatIndex(value, base, 0x1F);
    std::string s = tmach::RowText(0, 0, 10);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(FormatIndex, QuotientAndNoValue) {
    BootScreen();
    const struct {
        uint32_t value, base;
        const char* shown;
    } cases[] = {
        {1867, 21966, "11.76"},     {1867, 1867, " 1.00"},
        {1, 43750, "43750.00"},     {3, 1, " 0.33"},
        {300, 1, " 0.00"},          {0, 1867, "  --"},
        {0xFFFFFFFF, 1867, "  --"}, {1867, 0, "  --"},
        {1867, 0xFFFFFFFF, "  --"},
    };
    // The index is base divided by value, cut off and not rounded: 21966 / 1867 is 11.765 and
    // shows as 11.76. 0 or FFFFFFFFh on either side gives dashes.
    for (const auto& c : cases)
        EXPECT_EQ(PrintedIndex(c.value, c.base), c.shown) << c.value << " " << c.base;
    ui::SetCursorPos(5, 3);
    results::FormatIndex(1867, 21966, 0x17);
    EXPECT_EQ(tmach::AttrAt(5, 3), 0x17);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(10, 3));
}

// The column rules on every table row and their joins with the bottom frame line.
void ExpectRules(std::initializer_list<int> columns) {
    // Every cell from column 38 up to the frame is checked, so a rule in a wrong column fails as
    // much as a missing one.
    for (int row = 6; row <= 23; ++row)
        for (int c = 38; c < 79; ++c) {
            bool rule = false;
            for (int r : columns) rule |= r == c;
            EXPECT_EQ(tmach::CharAt(c, row), rule ? 0xB3 : ' ') << row << " " << c;
        }
    for (int c = 1; c < 79; ++c) {
        bool join = false;
        for (int j : columns) join |= j == c;
        EXPECT_EQ(tmach::CharAt(c, 24), join ? 0xCF : 0xCD) << c;
    }
}

TEST(DrawResultScreen, CurrentComputerForm) {
    BootScreen();
    ui::SetCursorPos(4, 9);
    results::DrawResultScreen("Fixed Disk Benchmarks", results::ResultView{});
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(4, 9));
    EXPECT_NE(tmach::RowText(0).find("Fixed Disk Benchmarks"), std::string::npos);
    EXPECT_EQ(tmach::RowText(2, 41, 29), "Result      Index relative to");
    EXPECT_EQ(tmach::RowText(3, 41, 38), "for this    PC XT  PS 30  PS 80  PS 70");
    EXPECT_EQ(tmach::RowText(4, 41, 38), "Computer    8088   80286  80386  80486");
    EXPECT_EQ(tmach::RowText(5),
              "╟──────────────────────────────────────┬────────────┬──────┬──────┬──────┬─────╢");
    EXPECT_EQ(tmach::RowText(6),
              "║" + std::string(38, ' ') + "│            │      │      │      │     ║");
    // Twelve columns for the result, six for each of three indexes and five for the last one,
    // which ends at the frame in column 79.
    ExpectRules({39, 52, 59, 66, 73});
    EXPECT_EQ(tmach::AttrAt(39, 12), ui::ColourScheme.ScreenText);
    EXPECT_EQ(tmach::AttrAt(41, 2), ui::ColourScheme.ScreenText);
}

void TwoStoredEntries() {
    tmach::Table().count = 2;
    std::strcpy(tmach::Table().entries[0].name, "Office AT");
    std::strcpy(tmach::Table().entries[1].name, "Lab 386");
}

// Entry 0 against entry 1, or against the index PCs.
results::ResultView Compared(ComparisonMode mode) {
    return results::ComparedEntries(tmach::Table(), mode, 0, 1);
}

TEST(DrawResultScreen, TwoComputerForm) {
    BootScreen();
    TwoStoredEntries();
    results::DrawResultScreen("BIOS And DOS Benchmarks", Compared(ComparisonMode::TwoEntries));
    EXPECT_EQ(tmach::RowText(2, 8, 53), std::string(30, ' ') + "Lab 386╞══════════════╗");
    EXPECT_EQ(tmach::RowText(3, 59, 3), " ║ ");
    EXPECT_EQ(tmach::RowText(4, 8, 53), std::string(21, ' ') + "Office AT╞═══════╗             ║");
    EXPECT_EQ(tmach::RowText(5),
              "╟──────────────────────────────────────┬──────╨──────┬──────╨──────┬───Ratio───╢");
    EXPECT_EQ(tmach::RowText(23, 38, 42), " │             │             │           ║");
    ExpectRules({39, 53, 67});
    EXPECT_EQ(tmach::RowText(2, 41, 29).find("Result"), std::string::npos);

    // Without entries there is no second name.
    BootScreen();
    TwoStoredEntries();
    tmach::Table().count = 0;
    results::DrawResultScreen("BIOS And DOS Benchmarks", Compared(ComparisonMode::TwoEntries));
    EXPECT_EQ(tmach::RowText(2, 1, 78), std::string(78, ' '));
    EXPECT_EQ(tmach::RowText(3, 60, 1), "║");
}

TEST(DrawResultScreen, StoredEntryAgainstTheIndexPcs) {
    BootScreen();
    TwoStoredEntries();
    results::DrawResultScreen("Processor And Memory Benchmarks",
                              Compared(ComparisonMode::AgainstIndexPcs));
    EXPECT_EQ(tmach::RowText(2, 8, 45), std::string(45, ' '));
    EXPECT_EQ(tmach::RowText(2, 53, 21), "Index relative to IBM");
    EXPECT_EQ(tmach::RowText(3, 53, 26), "PC XT  PS 30  PS 80  PS 70");
    EXPECT_EQ(tmach::RowText(4, 8, 71),
              std::string(21, ' ') + "Office AT╞═══════╗      8088   80286  80386  80486");
    EXPECT_EQ(tmach::RowText(5),
              "╟──────────────────────────────────────┬──────╨─────┬──────┬──────┬──────┬─────╢");
    // These are the columns of the current computer's form; only the lines above the table differ.
    ExpectRules({39, 52, 59, 66, 73});
}

TEST(ResultScreens, ProcessorMemoryRowsInTheCurrentForm) {
    auto machine = tmach::TestConfig();
    machine.cpu.controlWordFeni = platform::CpuConfig::NoStore;  // no coprocessor answers
    tmach::Boot(machine);
    ui::InitScreen();
    auto& s = tmach::ThisRun().scores;
    s[0] = 1867;  // 18.67 µs
    s[1] = 10;    // PS 70 index 79.50, PC XT 2379.80: wider than its field
    s[2] = 0;     // no coprocessor
    s[6] = 4321;  // expanded memory: a value, never an index
    s[12] = 0xFFFFFFFF;
    s[14] = 1;  // the last index covers the frame
    app::ShowGroup(core::TestGroup::ProcessorMemory, tmach::ThisRun(), Pause::None,
                   tmach::Choices());
    EXPECT_EQ(tmach::RowText(6),
              "║ Processor Loop With CLC-commands     │   18.67 µs │11.76 │ 2.67 │ 1.90 │ 1.00║");
    EXPECT_EQ(tmach::RowText(8),
              "║ Mathcoprocessor Performance          │     --     │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(tmach::RowText(12, 39, 41), "│   43.21 µs │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(tmach::RowText(18, 39, 41), "│     --     │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(tmach::RowText(20, 39, 41), "│    0.01 µs │  --  │  --  │275.00│181.00");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│    0.10 µs │2379.80341.30│123.30│79.50║");
    EXPECT_EQ(tmach::RowText(21, 1, 40), std::string(38, ' ') + "│ ");
    for (int row = 6; row <= 20; ++row) {
        const uint16_t want =
            row % 2 == 0 ? ui::ColourScheme.TableRowBright : ui::ColourScheme.TableRowDim;
        for (int c : {2, 37, 40, 46, 53, 56, 74, 77})
            EXPECT_EQ(tmach::AttrAt(c, row), want) << row << " " << c;
        EXPECT_EQ(tmach::AttrAt(39, row), ui::ColourScheme.ScreenText);
    }
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupProcessorMemory);
    EXPECT_EQ(ui::GetCursorPos(), ui::Position(0, 21));
}

TEST(ResultScreens, FixedDiskLeavesARowBetweenTheDisks) {
    BootScreen();
    ui::ColourScheme.TableRowDim = 0x17;
    ui::ColourScheme.TableRowBright = 0x1E;
    tmach::ThisRun().scores[15] = 1658;
    tmach::ThisRun().scores[18] = 8520;
    tmach::ThisRun().scores[21] = 829;
    app::ShowGroup(core::TestGroup::FixedDisk, tmach::ThisRun(), Pause::None, tmach::Choices());
    EXPECT_EQ(tmach::RowText(6, 2, 49), Named("HDisk 0 Track To Track Seek") + "│   16.58 ms");
    EXPECT_EQ(tmach::RowText(6, 53, 5), " 1.00");
    EXPECT_EQ(tmach::RowText(9, 2, 70),
              Named("Hdisk 0 DMA Speed Test") + "│   85.20 s  │ 1.00 │ 0.14 │ 0.03");
    EXPECT_EQ(tmach::RowText(9, 74, 5), "  -- ");
    EXPECT_EQ(tmach::RowText(11, 2, 25), "HDisk 0 Read Inner Tracks");
    EXPECT_EQ(tmach::RowText(12, 1, 38), std::string(38, ' '));
    EXPECT_EQ(tmach::RowText(13, 2, 70),
              Named("HDisk 1 Track To Track Seek") + "│    8.29 ms │ 2.00 │ 1.23 │ 1.50");
    EXPECT_EQ(tmach::RowText(18, 2, 25), "HDisk 1 Read Inner Tracks");
    EXPECT_EQ(tmach::AttrAt(2, 13), 0x17);
    EXPECT_EQ(tmach::AttrAt(2, 18), 0x1E);
    EXPECT_EQ(tmach::RowText(19, 2, 20), std::string(20, ' '));
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupFixedDisk);
}

// This computer's fixed disk is the program's test image: a note below the second
// disk's rows says so, in both forms; a stored entry's screen does not. The note is set
// apart from the table: a free row above it, the help colour from the frame to the
// column rule, and lines broken only at a blank or after a "/" (a long folder cut short
// at its start, to fit).
TEST(ResultScreens, FixedDiskScreenNamesTheTestImage) {
    platform::FixedDiskConfig image;
    const auto boot = [&image] {
        tmach::BootWithDisks(tmach::TestConfig(), {{image, 2048}});
        for (core::TestId t = 15; t <= 20; ++t)
            tmach::ThisRun().scores[t] = 100;  // nothing to measure
    };
    const auto expectNote = [](const std::vector<std::string>& lines) {
        EXPECT_EQ(tmach::RowText(19, 1, 38), std::string(38, ' '));
        EXPECT_EQ(tmach::AttrAt(1, 19), ui::ColourScheme.ScreenText);
        for (size_t i = 0; i < 3; ++i) {
            const int row = 20 + int(i);
            const std::string line = i < lines.size() ? lines[i] : "";
            EXPECT_EQ(tmach::RowText(row, 1, 38), " " + line + std::string(37 - line.size(), ' '))
                << row;
            const uint16_t attr =
                line.empty() ? ui::ColourScheme.ScreenText : ui::ColourScheme.HelpColour;
            EXPECT_EQ(tmach::AttrAt(1, row), attr) << row;
            EXPECT_EQ(tmach::AttrAt(38, row), attr) << row;
            EXPECT_EQ(tmach::RowText(row, 39, 1), "│");
        }
    };
    const std::vector<std::string> note = {"HDisk 0 is a 1 MiB test image in",
                                           "~/.cache/zemtova: see the manual"};
    image.testImageFolder = "~/.cache/zemtova";
    boot();
    const results::ResultScreen shown =
        app::ShowGroup(core::TestGroup::FixedDisk, tmach::ThisRun(), Pause::None, tmach::Choices());
    EXPECT_EQ(tmach::RowText(6, 39, 14), "│    1.00 ms │");
    expectNote(note);
    results::SwitchResultForm(shown, tmach::Choices());
    expectNote(note);
    results::SwitchResultForm(shown, tmach::Choices());
    expectNote(note);

    const struct {
        const char* folder;
        std::vector<std::string> lines;
    } folders[] = {
        // A folder whose first part is long: broken after a "/", not within a name.
        {"/home/a-user-name-longer-than-most/cache",
         {"HDisk 0 is a 1 MiB test image in", "/home/a-user-name-longer-than-most/",
          "cache: see the manual"}},
        {"/srv/benchmarks/machines/second-floor/cache/zemtova",
         {"HDisk 0 is a 1 MiB test image in", "...benchmarks/machines/second-floor/",
          "cache/zemtova: see the manual"}},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.folder);
        image.testImageFolder = f.folder;
        boot();
        app::ShowGroup(core::TestGroup::FixedDisk, tmach::ThisRun(), Pause::None, tmach::Choices());
        expectNote(f.lines);
    }

    boot();
    TwoStoredEntries();
    results::ShowFixedDiskResults(Compared(ComparisonMode::AgainstIndexPcs), Pause::None,
                                  tmach::Choices());
    expectNote({});
}

TEST(ResultScreens, BiosDosRowsAndThePause) {
    BootScreen();
    tmach::ThisRun().scores[27] = 485;
    ui::CurrentHelpTopic = "";
    EXPECT_FALSE(tmach::Run([] {
        app::ShowGroup(core::TestGroup::BiosDos, tmach::ThisRun(), Pause::ForSpace,
                       tmach::Choices());
    }));
    EXPECT_STREQ(ui::CurrentHelpTopic, "BIOS AND DOS");
    EXPECT_EQ(tmach::RowText(6, 2, 49), Named("BIOS Scroll Up 256 Lines") + "│    4.85 s ");
    EXPECT_EQ(tmach::RowText(12, 2, 22), "ANSI Driver Speed Test");
    EXPECT_EQ(tmach::RowText(13, 2, 20), std::string(20, ' '));
    EXPECT_EQ(tmach::RowText(24, 23, 29), "╡Press Space Bar To Continue╞");
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupBiosDos);

    BootScreen();
    tmach::Keys({key::Enter, key::Space});
    EXPECT_TRUE(tmach::Run([] {
        app::ShowGroup(core::TestGroup::ProcessorMemory, tmach::ThisRun(), Pause::ForSpace,
                       tmach::Choices());
    }));
    EXPECT_EQ(tmach::KeysLeft(), 0u);
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
    EXPECT_EQ(tmach::CharAt(52, 24), 0xCF);  // the frame line is back
}

TEST(ResultScreens, TwoComputerRows) {
    BootScreen();
    TwoStoredEntries();
    auto& first = tmach::Table().entries[0].scores;
    auto& second = tmach::Table().entries[1].scores;
    first[27] = 485;
    second[27] = 970;  // 4.85 s against 9.70 s: ratio 2.00
    first[28] = 0xFFFFFFFF;
    second[28] = 100;  // no value on one side
    first[29] = 100;
    second[29] = 0xFFFFFFFF;
    first[30] = 0;
    second[30] = 200;
    first[31] = 12345678;
    second[31] = 0;
    tmach::ThisRun().scores[27] = 1;  // never shown in a comparison
    results::ShowBiosDosResults(Compared(ComparisonMode::TwoEntries), Pause::None,
                                tmach::Choices());
    EXPECT_EQ(tmach::RowText(6, 2, 78),
              Named("BIOS Scroll Up 256 Lines") + "│     4.85 s  │     9.70 s  │   2.00    ║");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│    --       │     1.00 s  │    --     ║");
    EXPECT_EQ(tmach::RowText(8, 39, 41), "│     1.00 s  │    --       │    --     ║");
    EXPECT_EQ(tmach::RowText(9, 39, 41), "│    --       │     2.00 s  │      --   ║");
    EXPECT_EQ(tmach::RowText(10, 39, 41), "│123456.78 s  │    --       │      --   ║");
    EXPECT_EQ(tmach::ThisRun().groupsRun, 0);
    EXPECT_EQ(tmach::ThisRun().scores[27], 1u);

    // An empty table shows nothing of a second computer.
    BootScreen();
    TwoStoredEntries();
    tmach::Table().entries[0].scores[27] = 485;
    tmach::Table().entries[1].scores[27] = 970;
    tmach::Table().count = 0;
    results::ShowBiosDosResults(Compared(ComparisonMode::TwoEntries), Pause::None,
                                tmach::Choices());
    EXPECT_EQ(tmach::RowText(6, 39, 41), "│     4.85 s  │    --       │      --   ║");
}

// Values of damaged or hand-made files: a ratio is never taken modulo 32 bits (it has
// none past them), and one wider than its column runs on over the frame into the next
// row, as FormatIndex prints it and as the index columns do.
TEST(ResultScreens, TwoComputerRatiosNeverWrapAroundAndRunOverTheFrame) {
    const struct {
        uint32_t first, second;
        const char* ratio;  // columns 68 to 79
        const char* next;   // columns 0 and 1 of the next row
    } cases[] = {
        {485, 970, "   2.00    ║", "║ "},
        {1233, 500000000, "  405515.00║", "║ "},  // 32 bits showed 22346.80
        {1, 999999, "  999999.00║", "║ "},
        {1, 1000000, "  1000000.00", "║ "},   // over the frame
        {1, 10000000, "  10000000.0", "0 "},  // and into the next row
        {100, 0xFFFFFFFE, "  42949672.9", "4 "},
        {1, 500000000, "    --     ║", "║ "},  // past 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        BootScreen();
        TwoStoredEntries();
        tmach::Table().entries[0].scores[27] = c.first;
        tmach::Table().entries[1].scores[27] = c.second;
        results::ShowBiosDosResults(Compared(ComparisonMode::TwoEntries), Pause::None,
                                    tmach::Choices());
        EXPECT_EQ(tmach::RowText(6, 68, 12), c.ratio);
        EXPECT_EQ(tmach::RowText(7, 0, 2), c.next);
        EXPECT_EQ(tmach::RowText(7, 2, 26), "BIOS Scroll Down 256 Lines");
    }
}

TEST(ResultScreens, StoredEntryRowsAgainstTheIndexPcs) {
    BootScreen();
    TwoStoredEntries();
    tmach::Table().entries[0].scores[0] = 1867;
    tmach::Table().entries[1].scores[0] = 5;
    results::ShowProcessorMemoryResults(Compared(ComparisonMode::AgainstIndexPcs), Pause::None,
                                        tmach::Choices());
    EXPECT_EQ(tmach::RowText(6, 39, 41), "│   18.67 µs │11.76 │ 2.67 │ 1.90 │ 1.00║");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│     --     │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(tmach::ThisRun().groupsRun, 0);
}

}  // namespace
