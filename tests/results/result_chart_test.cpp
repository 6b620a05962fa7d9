// The chart form of the result screens: its scale as plain arithmetic, and F3 on the
// screens of this computer and of both comparison forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_menu.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_chart.h"
#include "results/result_screens.h"
#include "tests/results/entries_fixture.h"
#include "tests/results/scripted_results.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using results::BarLength;
using results::ChartScale;
using results::ComparisonMode;
using results::Pause;
using results::Reach;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(ChartScale, SpansTheComputersAndAsMuchOfTheReferenceMachinesAsFits) {
    struct Case {
        const char* what;
        std::vector<double> speeds, references;
        ChartScale scale;
    } cases[] = {
        {"a modern host", {785, 37000}, {0.032, 3.1}, {-2, 7, 11, 3}},
        {"an old machine", {0.5, 2}, {0.032, 3.1}, {-2, 3, 26, 2}},
        {"powers of ten end the span", {1, 100}, {}, {0, 2, 40, 0}},
        {"one speed: one step", {1}, {}, {0, 1, 80, 0}},
        {"nothing at all", {}, {}, {-1, 2, 40, 0}},
        {"only the reference machines", {}, {0.032, 3.1}, {-2, 3, 26, 2}},
        {"no values among the speeds", {0, -1, NaN, Inf, 10}, {}, {1, 1, 80, 0}},
        {"more than eight steps: the fastest stay", {0.001, 1e7}, {}, {-1, 8, 10, 0}},
        {"a slow reference cut", {1e3, 1e5}, {0.0002, 3.1}, {-3, 8, 10, 0}},
        {"a fast reference cut", {1e-4, 1e-3}, {0.03, 3e4}, {-4, 8, 10, 0}},
        {"references too wide alone", {}, {1e-5, 1e5}, {-3, 8, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartScale s = results::ChooseScale(c.speeds, c.references);
        EXPECT_EQ(s.lowDecade, c.scale.lowDecade);
        EXPECT_EQ(s.decades, c.scale.decades);
        EXPECT_EQ(s.perDecade, c.scale.perDecade);
        EXPECT_EQ(s.lead, c.scale.lead);
        EXPECT_EQ(s.lead + s.perDecade * s.decades, results::ChartHalves) << "every column used";
    }
}

TEST(ChartScale, BarLengthsToTheHalfColumnAndBeyondEitherEnd) {
    const ChartScale s{-2, 7, 11, 3};  // 0.01 at half-column 3, 100k at 80
    const double edge = std::pow(10.0, -2 - 3.0 / 11);
    const struct {
        double speed;
        BarLength bar;
    } cases[] = {
        {1, {25, Reach::Within}},     {0.01, {3, Reach::Within}},       {1e5, {80, Reach::Within}},
        {1.1e5, {80, Reach::Within}}, {2, {28, Reach::Within}},         {5, {33, Reach::Within}},
        {edge, {1, Reach::Within}},   {edge / 1.13, {0, Reach::Below}}, {0.001, {0, Reach::Below}},
        {1.2e5, {80, Reach::Above}},  {1e6, {80, Reach::Above}},
    };
    for (const auto& c : cases) EXPECT_EQ(results::BarOf(s, c.speed), c.bar) << c.speed;

    // Ten times faster is one step of the scale longer, and the steps are the ticks'.
    for (double speed : {0.02, 0.7, 3.0, 55.0, 1234.0})
        EXPECT_EQ(results::BarOf(s, 10 * speed).halves - results::BarOf(s, speed).halves, 11)
            << speed;
    EXPECT_EQ(results::DecadeHalves(s, -2), 3);
    EXPECT_EQ(results::DecadeHalves(s, 0), 25);
    EXPECT_EQ(results::DecadeHalves(s, 5), 80);

    const struct {
        int halves, column;
    } ends[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {79, 39}, {80, 39}};
    for (const auto& e : ends) EXPECT_EQ(results::EndColumn(e.halves), e.column) << e.halves;
    EXPECT_EQ(results::BarGlyphs(0), "");
    EXPECT_EQ(results::BarGlyphs(1), "\xDD");
    EXPECT_EQ(results::BarGlyphs(2), "\xDB");
    EXPECT_EQ(results::BarGlyphs(7), "\xDB\xDB\xDB\xDD");
}

TEST(ChartScale, LabelsOfThePowersOfTen) {
    const struct {
        int decade;
        const char* label;
    } cases[] = {{-4, "1e-4"}, {-3, "0.001"}, {-2, "0.01"}, {-1, "0.1"}, {0, "1"},
                 {1, "10"},    {2, "100"},    {3, "1k"},    {5, "100k"}, {6, "1M"},
                 {9, "1G"},    {14, "100T"},  {15, "1e15"}};
    for (const auto& c : cases) EXPECT_EQ(results::DecadeLabel(c.decade), c.label);
}

TEST(ChartScale, SpeedsAgainstThePs80) {
    const struct {
        const char* what;
        core::TestId test;
        uint32_t classic;
        double precise, speed;
    } cases[] = {
        {"precise", 0, 0, 35.54, 100},
        {"precise before classic", 0, 3554, 35.54, 100},
        {"classic without precise", 0, 1777, NaN, 2},
        {"a precise 0 is none", 0, 3554, 0, 1},
        {"no value", 0, 0, NaN, 0},
        {"no result", 0, 0xFFFFFFFF, NaN, 0},
        {"no PS 80 value (expanded memory)", 6, 100, 1.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(results::ChartSpeed(c.test, c.classic, c.precise), c.speed, 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(results::ReferenceSpeed(0, 2), 1);
    EXPECT_DOUBLE_EQ(results::ReferenceSpeed(0, 0), 3554.0 / 21966);
    EXPECT_EQ(results::ReferenceSpeed(6, 0), 0);   // none has one
    EXPECT_EQ(results::ReferenceSpeed(18, 3), 0);  // the PS 70 has none
    EXPECT_EQ(results::ReferenceSpeed(2, 0), 0);   // the PC XT has none
}

using scripted::Classic;
using scripted::Exact;
using scripted::Runs;

std::string Blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "█";
    return s;
}

// Row 5 of a chart: the rule with a tick at each of the columns.
std::string ScaleRule(std::initializer_list<int> ticks) {
    std::string s = "╟";
    for (int c = 1; c < 79; ++c) {
        bool tick = false;
        for (int t : ticks) tick |= t == c;
        s += tick ? "┬" : "─";
    }
    return s + "╢";
}

std::string PlainFrameLine() {
    std::string s = "╚";
    for (int c = 1; c < 79; ++c) s += "═";
    return s + "╝";
}

class ChartScreen : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    void Fresh(const platform::MachineConfig& config = tmach::TestConfig()) {
        tmach::BootScreen(config, tmach::MeasureAllWith(scripted::Measure));
        Classic.fill(0);
        Exact = core::NoPreciseSet();
        Runs = 0;
    }

    // Speeds of 100, 1000 and 10,000 times the PS 80's; a test that could not run, and
    // the expanded memory tests with their times.
    static void Measured() {
        const double speeds[15] = {100, 1000, 1000, 100,   1000, 0,   0,  0,
                                   0,   1000, 100,  10000, 100,  100, 100};
        for (core::TestId t = 0; t < 15; ++t) {
            const uint32_t base = core::TestCatalogue[t].reference[results::ChartBasePc];
            if (speeds[t] == 0) continue;
            Exact[size_t(t)] = base / speeds[t];
            Classic[size_t(t)] = uint32_t(Exact[size_t(t)]);
        }
        Classic[6] = 4321;
        Exact[6] = 4321.7;
        Classic[8] = 100;
    }

    // The processor and memory screen of this computer, paused, after the keys.
    static bool Paused(std::initializer_list<uint16_t> keys) {
        tmach::Keys(keys);
        return tmach::Run([] {
            app::ShowGroup(core::TestGroup::ProcessorMemory, tmach::ThisRun(), Pause::ForSpace,
                           tmach::Choices());
        });
    }
};

TEST_F(ChartScreen, F3OnThisComputersScreenShowsTheChartWithoutMeasuring) {
    Measured();
    EXPECT_FALSE(Paused({key::F3}));
    EXPECT_EQ(Runs, 15);
    EXPECT_EQ(tmach::Choices().shownLook, results::ResultLook::Chart);
    EXPECT_NE(tmach::RowText(0).find("╡Processor And Memory Benchmarks╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(2, 1, 78), " █ This Computer" + std::string(23, ' ') +
                                            "Speed relative to IBM PS 80, log scale ");
    EXPECT_EQ(tmach::RowText(3, 40, 34), "X PC XT  3 PS 30  8 PS 80  7 PS 70");
    EXPECT_EQ(tmach::AttrAt(40, 3), ui::Inverse(ui::ColourScheme.ScreenText));
    // Where marks meet, side by side or in one cell, they are diamonds, which the legend
    // explains below the computer's bar.
    EXPECT_EQ(tmach::RowText(3, 2, 36), "♦ reference machines side by side   ");
    EXPECT_EQ(tmach::AttrAt(2, 3), ui::Inverse(ui::ColourScheme.ScreenText));
    // 0.01 to 10k: six steps of 13 half-columns, two half-columns before the first.
    EXPECT_EQ(tmach::RowText(4, 38, 41), "0.01   0.1    1      10   100     1k  10k");
    EXPECT_EQ(tmach::RowText(5), ScaleRule({39, 46, 52, 59, 65, 72, 78}));

    // 100 times the PS 80: to the tick of 100, with the reference machines marked, the
    // PS 30 and the PS 80 side by side.
    EXPECT_EQ(tmach::RowText(6, 2, 77), "Processor Loop With CLC-commands     " + Blocks(8) + "X" +
                                            Blocks(3) + "♦♦" + Blocks(1) + "7" + Blocks(11) +
                                            std::string(13, ' '));
    for (int column : {47, 51, 52, 54})
        EXPECT_EQ(tmach::AttrAt(column, 6), ui::Inverse(ui::ColourScheme.TableRowBright));
    // Two in one cell: the PS 80 and the PS 70 at once.
    EXPECT_EQ(tmach::RowText(17, 51, 3), "█♦█");
    EXPECT_EQ(tmach::AttrAt(39, 6), ui::ColourScheme.TableRowBright);
    EXPECT_EQ(tmach::AttrAt(39, 7), ui::ColourScheme.TableRowDim);
    // Ten times faster: one step (13 half-columns) longer, ending in a half block.
    EXPECT_EQ(tmach::RowText(7, 70, 4), "██▌ ");
    EXPECT_EQ(tmach::RowText(17, 76, 3), "███");  // 10,000 times: the whole width
    // Every measured row has its bar.
    for (int row : {6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20})
        EXPECT_EQ(tmach::CharAt(39, row), 0xDB) << row;
    // No value: the dashes where the bar would start, the reference machines still marked.
    EXPECT_EQ(tmach::RowText(11, 39, 15), "--           ♦♦");
    // No PS 80 value: the figure itself.
    EXPECT_EQ(tmach::RowText(12, 39, 26), "43.21 µs  (no PS 80 value)");
    EXPECT_EQ(tmach::RowText(13, 39, 20), "--  (no PS 80 value)");
    EXPECT_EQ(tmach::RowText(14, 39, 25), "1.00 µs  (no PS 80 value)");
    EXPECT_EQ(tmach::RowText(23, 2, int(std::strlen(results::ChartLine))), results::ChartLine);
    EXPECT_STREQ(ui::CurrentHelpTopic, results::ChartHelpTopic);
    // The prompt stays; the rules' joins under it go with the table.
    EXPECT_EQ(tmach::RowText(24),
              "╚══════════════════════╡Press Space Bar To Continue╞"
              "═══════════════════════════╝");
}

TEST_F(ChartScreen, EachGroupsChartHasABarForEveryMeasuredTest) {
    struct Case {
        core::TestGroup group;
        const char* topic;
    } cases[] = {
        {core::TestGroup::ProcessorMemory, "PROC AND MEM"},
        {core::TestGroup::FixedDisk, "FIXED DISK"},
        {core::TestGroup::BiosDos, "BIOS AND DOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::GroupOf(c.group).title);
        const auto setup = [&] {
            Fresh();
            // All 100 times the PS 80, but the second disk's, which are not there.
            for (core::TestId t = 0; t < core::TestCount; ++t) {
                const uint32_t base = core::TestCatalogue[t].reference[results::ChartBasePc];
                Exact[size_t(t)] = core::HasValue(base) && (t < 21 || t > 26) ? base / 100.0 : NaN;
                Classic[size_t(t)] = t >= 6 && t <= 8 ? 250 : 0;
            }
        };
        const auto show = [&](std::initializer_list<uint16_t> keys) {
            tmach::Keys(keys);
            const core::TestGroup g = c.group;
            EXPECT_FALSE(tmach::Run(
                [g] { app::ShowGroup(g, tmach::ThisRun(), Pause::ForSpace, tmach::Choices()); }));
        };
        setup();
        show({});
        const std::vector<uint8_t> table = tmach::ScreenCells();

        setup();
        show({key::F3});
        const core::GroupInfo& g = core::GroupOf(c.group);
        for (core::TestId t = g.first; t <= g.last; ++t) {
            const int row = 6 + (t - g.first) + (c.group == core::TestGroup::FixedDisk && t > 20);
            SCOPED_TRACE(core::TestCatalogue[t].name);
            if (core::HasPrecise(Exact[size_t(t)])) {
                // 100 times the PS 80 on a scale from 0.01 to 100: the whole width.
                EXPECT_EQ(tmach::CharAt(39, row), 0xDB);
                EXPECT_EQ(tmach::CharAt(78, row), 0xDB);
            } else if (t >= 6 && t <= 8) {
                EXPECT_EQ(tmach::RowText(row, 39, 8), "2.50 µs ");
            } else {
                EXPECT_EQ(tmach::RowText(row, 39, 3), "-- ");
            }
        }
        EXPECT_EQ(tmach::RowText(2, 2, 15), "█ This Computer");
        EXPECT_EQ(tmach::RowText(4, 38, 41), "0.01     0.1        1         10      100");
        EXPECT_EQ(tmach::RowText(5), ScaleRule({39, 48, 58, 68, 78}));
        EXPECT_EQ(tmach::RowText(23, 2, int(std::strlen(results::ChartLine))), results::ChartLine);

        // F3 twice: the table as it was, cell for cell.
        setup();
        show({key::F3, key::F3});
        EXPECT_EQ(tmach::ScreenCells(), table);
        EXPECT_STREQ(ui::CurrentHelpTopic, c.topic);
        EXPECT_EQ(Runs, g.last - g.first + 1);
    }
}

TEST_F(ChartScreen, F2InTheChartThenF3GivesTheTableInTheOtherForm) {
    Measured();
    EXPECT_FALSE(Paused({key::F2}));
    const std::vector<uint8_t> precise = tmach::ScreenCells();

    Fresh();
    Measured();
    EXPECT_FALSE(Paused({key::F3, key::F2}));
    EXPECT_EQ(tmach::Choices().shownForm, results::ResultForm::Precise);
    EXPECT_EQ(tmach::RowText(12, 39, 8), "43.22 µs");  // the chart's figures in that form
    EXPECT_EQ(tmach::RowText(23, 2, int(std::strlen(results::ChartLine))), results::ChartLine);

    Fresh();
    Measured();
    EXPECT_FALSE(Paused({key::F3, key::F2, key::F3}));
    EXPECT_EQ(tmach::ScreenCells(), precise);
    EXPECT_EQ(Runs, 15);
}

TEST_F(ChartScreen, TheLookChosenStaysAndEachLeavesItsOwnFrameLine) {
    Measured();
    EXPECT_TRUE(Paused({key::F3, key::Space}));
    EXPECT_EQ(tmach::RowText(24), PlainFrameLine());
    app::ShowGroup(core::TestGroup::FixedDisk, tmach::ThisRun(), Pause::None, tmach::Choices());
    EXPECT_EQ(tmach::RowText(23, 2, int(std::strlen(results::ChartLine))), results::ChartLine);
    EXPECT_NE(tmach::RowText(0).find("Fixed Disk Benchmarks"), std::string::npos);

    // Back to the table while the prompt stands: after Space the table's own line.
    Fresh();
    Measured();
    EXPECT_TRUE(Paused({key::Space}));
    const std::vector<uint8_t> table = tmach::ScreenCells();
    Fresh();
    Measured();
    EXPECT_TRUE(Paused({key::F3, key::F3, key::Space}));
    EXPECT_EQ(tmach::ScreenCells(), table);
    EXPECT_EQ(tmach::Choices().shownLook, results::ResultLook::Table);
}

TEST_F(ChartScreen, F1OnTheChartOpensItsHelpPage) {
    tmach::CopyHelpFiles();
    Measured();
    EXPECT_FALSE(Paused({key::F3, key::F1}));
    EXPECT_TRUE(tmach::ScreenContains("Result Chart"));
    EXPECT_TRUE(tmach::ScreenContains("F3 (Alt+3) on a result screen shows its results"));
}

// Two stored entries: "Fast" about 100 times the PS 80, "Slow" as fast as it.
void StoredPair() {
    fixture::SetTable({
        fixture::Entry("Fast", 3, 3, 0xFC, {{0, 36}, {1, 1233}, {3, 1091}, {15, 12}}),
        fixture::Entry("Slow", 3, 3, 0xFC, {{0, 3554}, {1, 12}, {15, 1250}}),
    });
    core::PreciseSet p = results::PreciseOf(tmach::Table(), 0);
    p[0] = 35.54;
    results::SetPrecise(tmach::Table(), 0, p);
}

bool Compared(ComparisonMode mode, const std::vector<uint16_t>& keys) {
    tmach::Keys(keys);
    return tmach::Run(
        [mode] { results::CompareView(tmach::Table(), tmach::Choices(), mode, 0, 1); });
}

TEST_F(ChartScreen, TwoEntriesShareARowUpperAndLowerHalf) {
    StoredPair();
    EXPECT_FALSE(Compared(ComparisonMode::TwoEntries, {key::F3}));
    EXPECT_EQ(tmach::RowText(2, 2, 6), "▀ Fast");
    EXPECT_EQ(tmach::RowText(3, 2, 6), "▄ Slow");
    EXPECT_EQ(tmach::RowText(4, 2, 33), "♦ reference machines side by side");
    EXPECT_EQ(tmach::AttrAt(2, 3), 0x14);  // the second's colour: the windows' red
    EXPECT_EQ(tmach::RowText(24, 7, 63),
              "Use ↓ ↑ to change screens. F10 to print results. ESC to go back");
    EXPECT_STREQ(ui::CurrentHelpTopic, results::ChartHelpTopic);
    // 0.01 to 1k, 8 columns a step. Row 6: "Fast" at 100 (32 columns), "Slow" at 1
    // (16): both in the upper half over the lower, then the first alone.
    EXPECT_EQ(tmach::CharAt(39, 6), 0xDF);
    EXPECT_EQ(tmach::AttrAt(39, 6), 0x4F);
    EXPECT_EQ(tmach::CharAt(65, 6), 0xDF);
    EXPECT_EQ(tmach::AttrAt(65, 6), 0x1F);
    EXPECT_EQ(tmach::RowText(6, 70, 2), "▀ ");
    // Row 7 the other way round: the second alone, in its colour.
    EXPECT_EQ(tmach::CharAt(39, 7), 0xDF);
    EXPECT_EQ(tmach::AttrAt(39, 7), 0x47);
    EXPECT_EQ(tmach::CharAt(65, 7), 0xDC);
    EXPECT_EQ(tmach::AttrAt(65, 7), 0x14);
    // Row 9: no value for "Slow": its half and the dashes behind the other's bar (which
    // ends under the PS 80's mark, beside the PS 30's). The PS 70's mark, covered by the
    // dashes, meets none.
    EXPECT_EQ(tmach::RowText(9, 53, 6), "♦♦ ▄--");
    EXPECT_EQ(tmach::RowText(7, 51, 6), "3▀▀8▄7");  // not side by side: as they are
    EXPECT_EQ(tmach::RowText(8, 39, 3), "-- ");     // neither
    // No PS 80 value: both figures.
    EXPECT_EQ(tmach::RowText(12, 39, 10), "▀ --  ▄ --");

    // Down: the next screen in the chart too.
    EXPECT_FALSE(Compared(ComparisonMode::TwoEntries, {key::Down}));
    EXPECT_NE(tmach::RowText(0).find("Fixed Disk Benchmarks"), std::string::npos);
    EXPECT_EQ(tmach::RowText(23, 2, int(std::strlen(results::ChartLine))), results::ChartLine);
}

TEST_F(ChartScreen, F3TwiceGivesBackTheTableInBothComparisonForms) {
    for (ComparisonMode mode : {ComparisonMode::TwoEntries, ComparisonMode::AgainstIndexPcs})
        for (int screen = 1; screen <= 3; ++screen) {
            SCOPED_TRACE(std::to_string(int(mode)) + " screen " + std::to_string(screen));
            const std::vector<uint16_t> to(size_t(screen - 1), key::Down);
            const auto keys = [&](std::initializer_list<uint16_t> more) {
                std::vector<uint16_t> k = to;
                k.insert(k.end(), more);
                return k;
            };
            Fresh();
            StoredPair();
            EXPECT_FALSE(Compared(mode, keys({})));
            const std::vector<uint8_t> table = tmach::ScreenCells();
            Fresh();
            StoredPair();
            EXPECT_FALSE(Compared(mode, keys({key::F3})));
            EXPECT_NE(tmach::ScreenCells(), table);
            EXPECT_EQ(tmach::RowText(2, 2, 6),
                      mode == ComparisonMode::TwoEntries ? "▀ Fast" : "█ Fast");
            Fresh();
            StoredPair();
            EXPECT_FALSE(Compared(mode, keys({key::F3, key::F3})));
            EXPECT_EQ(tmach::ScreenCells(), table);
            EXPECT_STREQ(ui::CurrentHelpTopic, "COMPARE ENTRIES");
            // F2 in the chart: the other form's table behind it.
            Fresh();
            StoredPair();
            EXPECT_FALSE(Compared(mode, keys({key::F2})));
            const std::vector<uint8_t> precise = tmach::ScreenCells();
            Fresh();
            StoredPair();
            EXPECT_FALSE(Compared(mode, keys({key::F3, key::F2, key::F3})));
            EXPECT_EQ(tmach::ScreenCells(), precise);
        }
}

TEST_F(ChartScreen, MonochromeTellsTheBarsApartByShape) {
    auto mono = tmach::TestConfig();
    mono.startVideoMode = 7;
    Fresh(mono);
    StoredPair();
    EXPECT_FALSE(Compared(ComparisonMode::TwoEntries, {key::F3}));
    EXPECT_EQ(tmach::RowText(2, 2, 6), "▀ Fast");
    EXPECT_EQ(tmach::RowText(3, 2, 6), "▄ Slow");
    // Both: a full block; then the one that reaches further, as its half.
    EXPECT_EQ(tmach::CharAt(39, 6), 0xDB);
    EXPECT_EQ(tmach::CharAt(65, 6), 0xDF);
    EXPECT_EQ(tmach::CharAt(39, 7), 0xDB);
    EXPECT_EQ(tmach::CharAt(65, 7), 0xDC);
    for (int column : {39, 65}) EXPECT_EQ(tmach::AttrAt(column, 7), 0x70);

    Fresh(mono);
    Measured();
    EXPECT_FALSE(Paused({key::F3}));
    EXPECT_EQ(tmach::CharAt(39, 6), 0xDB);
    EXPECT_EQ(tmach::AttrAt(39, 6), 0x70);
    EXPECT_EQ(tmach::CharAt(47, 6), 'X');
    EXPECT_EQ(tmach::AttrAt(47, 6), 0x07);  // a mark stands out in normal video
    EXPECT_EQ(tmach::CharAt(51, 6), 0x04);  // marks that meet, by their shape alone
    EXPECT_EQ(tmach::AttrAt(51, 6), 0x07);
    EXPECT_EQ(tmach::RowText(3, 2, 33), "♦ reference machines side by side");
}

TEST_F(ChartScreen, ASpeedBeyondTheScaleIsMarkedAsSuch) {
    // 1/1000 and ten million times the PS 80: more than eight steps apart.
    fixture::SetTable({fixture::Entry("Wide", 3, 3, 0xFC, {{0, 3554000}, {1, 1}})});
    core::PreciseSet p = results::PreciseOf(tmach::Table(), 0);
    p[1] = 0.0001233;
    results::SetPrecise(tmach::Table(), 0, p);
    EXPECT_FALSE(Compared(ComparisonMode::AgainstIndexPcs, {key::F3}));
    EXPECT_EQ(tmach::RowText(4, 38, 4), "0.1 ");
    EXPECT_EQ(tmach::RowText(6, 39, 1), "◄");
    EXPECT_EQ(tmach::RowText(7, 50, 29), Blocks(29));  // to the end, the marks before
}

TEST_F(ChartScreen, TheTextOfAPageIsWhatTheScreenShows) {
    Measured();
    EXPECT_FALSE(Paused({key::F3}));
    results::ResultView view = results::ThisRunView(tmach::ThisRun());
    const std::string text =
        results::ChartText(results::DrawChart(core::TestGroup::ProcessorMemory, view,
                                              tmach::Choices().shownForm, ui::ColourScheme),
                           0, 23);
    std::string screen;
    for (int row = 0; row <= 23; ++row) screen += tmach::RowText(row) + "\n";
    EXPECT_EQ(text, screen);
}

}  // namespace
