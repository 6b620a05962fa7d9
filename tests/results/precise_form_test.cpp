// The two forms of the result screens: F2 switches between the classic values and the
// precise ones without measuring again, and the classic form points to the precise one
// only where a row is beyond its scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "app/run_menu.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_screens.h"
#include "tests/results/scripted_results.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using results::ComparisonMode;
using results::Pause;

namespace {

using scripted::Classic;
using scripted::Exact;
using scripted::Runs;

// What the screens show: this computer, measured with the scripted results, or the
// entries 0 and 1 of a comparison.
ComparisonMode Mode = ComparisonMode::None;
void Show(core::TestGroup group, Pause pause) {
    if (Mode == ComparisonMode::None)
        app::ShowGroup(group, tmach::ThisRun(), pause, tmach::Choices());
    else
        results::ShowResults(group, results::ComparedEntries(tmach::Table(), Mode, 0, 1), pause,
                             tmach::Choices());
}

std::string Padded(const char* text) { return text + std::string(36 - std::strlen(text), ' '); }
std::string FormLine() { return tmach::RowText(23, 2, 36); }

class PreciseForm : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A fresh machine whose tests give the scripted results.
    void Fresh() {
        tmach::BootScreen(tmach::TestConfig(), tmach::MeasureAllWith(scripted::Measure));
        Classic.fill(0);
        Exact = core::NoPreciseSet();
        Runs = 0;
        Mode = ComparisonMode::None;
    }

    // A CLC loop a modern host runs at 0.02 µs, a score of 0.10 µs whose indexes are wider
    // than the columns, a RAM test below the scale, expanded memory with a value.
    void ModernHost() {
        Classic[0] = 2;
        Exact[0] = 2.122;
        Classic[1] = 10;
        Classic[3] = 0;
        Exact[3] = 0.98;
        Classic[6] = 4321;
        Exact[6] = 4321.7;
    }
};

TEST_F(PreciseForm, F2OnThisComputersScreenShowsThePreciseRowsWithoutMeasuring) {
    ModernHost();
    tmach::Keys({key::F2});
    EXPECT_FALSE(tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); }));
    EXPECT_EQ(Runs, 15);  // each test once: F2 measures nothing, not even the rows without a value
    EXPECT_EQ(tmach::Choices().shownForm, results::ResultForm::Precise);
    EXPECT_EQ(tmach::RowText(6),
              "║ Processor Loop With CLC-commands     │ 0.02122 µs │10.4k │2.35k │1.67k │  880║");
    // Classic only: its value, and its indexes so that they fit (the classic form ran over
    // the rules and the frame here).
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│    0.10 µs │2.38k │  341 │  123 │ 79.5║");
    EXPECT_EQ(tmach::RowText(8, 39, 41), "│     --     │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(tmach::RowText(9, 39, 41), "│ 0.00980 µs │10.1k │1.69k │1.11k │  721║");
    EXPECT_EQ(tmach::RowText(12, 39, 41), "│   43.22 µs │  --  │  --  │  --  │  -- ║");
    EXPECT_EQ(FormLine(), Padded(results::PreciseFormNote));
    EXPECT_EQ(tmach::AttrAt(2, 23), ui::ColourScheme.ScreenText);
    EXPECT_EQ(tmach::AttrAt(40, 9), ui::ColourScheme.TableRowDim);
    EXPECT_EQ(tmach::RowText(24, 23, 29), "╡Press Space Bar To Continue╞");
    EXPECT_STREQ(ui::CurrentHelpTopic, "PROC AND MEM");
}

TEST_F(PreciseForm, F2TwiceGivesTheClassicScreenBackByteForByte) {
    // A CLC score of 0.01 µs: its last index runs on into the next row, over the frame.
    const auto host = [this] {
        ModernHost();
        Classic[0] = 1;
    };
    host();
    EXPECT_FALSE(tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); }));
    const std::vector<uint8_t> classic = tmach::ScreenCells();
    EXPECT_EQ(FormLine(), Padded(results::ClassicFormHint));
    EXPECT_EQ(tmach::RowText(7, 0, 1), "0");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│    0.10 µs │2379.80341.30│123.30│79.50║");

    Fresh();
    host();
    tmach::Keys({key::F2});
    EXPECT_FALSE(tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); }));
    EXPECT_EQ(tmach::RowText(7, 0, 2), "║ ");

    Fresh();
    host();
    tmach::Keys({key::F2, key::F2});
    EXPECT_FALSE(tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); }));
    EXPECT_EQ(tmach::ScreenCells(), classic);
    EXPECT_EQ(Runs, 15);
}

TEST_F(PreciseForm, TheChosenFormStaysForTheNextScreens) {
    ModernHost();
    Classic[15] = 1658;
    Exact[15] = 1657.25;
    tmach::Keys({key::F2, key::Space});
    EXPECT_TRUE(tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); }));
    Show(core::TestGroup::FixedDisk, Pause::None);
    EXPECT_EQ(tmach::RowText(6, 39, 41), "│   16.57 ms │ 1.00 │0.620 │0.754 │0.694║");
    // It waits for no key: F2 would do nothing.
    EXPECT_EQ(FormLine(), Padded(results::PreciseFormLabel));

    // Back to classic on the next screen that waits; the one after opens classic.
    tmach::Keys({key::F2, key::Space});
    EXPECT_TRUE(tmach::Run([] { Show(core::TestGroup::BiosDos, Pause::ForSpace); }));
    EXPECT_EQ(tmach::Choices().shownForm, results::ResultForm::Classic);
    Show(core::TestGroup::FixedDisk, Pause::None);
    EXPECT_EQ(tmach::RowText(6, 40, 11), "   16.58 ms");
    EXPECT_EQ(FormLine(), std::string(36, ' '));
}

void TwoEntries(uint16_t twoForm) {
    tmach::Table().count = 2;
    std::strcpy(tmach::Table().entries[0].name, "First");
    std::strcpy(tmach::Table().entries[1].name, "Second");
    Mode = twoForm ? ComparisonMode::TwoEntries : ComparisonMode::AgainstIndexPcs;
}

void Stored(int entry, core::TestId t, uint32_t classic, double precise = core::NoPrecise) {
    tmach::Table().entries[entry].scores[t] = classic;
    core::PreciseSet p = results::PreciseOf(tmach::Table(), entry);
    p[size_t(t)] = precise;
    results::SetPrecise(tmach::Table(), entry, p);
}

// The hint only where F2 shows what the classic form cannot: not where it would change
// no more than the digits of an index or a ratio.
TEST_F(PreciseForm, TheHintAppearsOnlyWhereF2ShowsWhatTheClassicFormCannot) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        Pause pause;
        bool hint;
    } cases[] = {
        {"fits",
         [] {
             Classic[0] = 1867;
             Exact[0] = 1867.3;
         },
         Pause::ForSpace, false},
        {"ran below the scale", [] { Exact[3] = 0.98; }, Pause::ForSpace, true},
        {"index wider than its column", [] { Classic[1] = 10; }, Pause::ForSpace, true},
        {"six wide where six fit", [] { Classic[0] = 100; }, Pause::ForSpace, false},
        {"no value, no precise value", [] {}, Pause::ForSpace, false},
        {"no key to press", [] { Exact[3] = 0.98; }, Pause::None, false},
        {"two entries that fit",
         [] {
             TwoEntries(1);
             Stored(0, 0, 5000, 4987.6);
             Stored(1, 0, 2500);
         },
         Pause::None, false},
        {"second entry below the scale",
         [] {
             TwoEntries(1);
             Stored(0, 3, 900);
             Stored(1, 3, 0, 0.5);
         },
         Pause::None, true},
        {"ratio past 32 bits",  // "--" in the classic form, 500M in the precise one
         [] {
             TwoEntries(1);
             Stored(0, 0, 1);
             Stored(1, 0, 500000000);
         },
         Pause::None, true},
        {"ratio over the frame",
         [] {
             TwoEntries(1);
             Stored(0, 0, 1);
             Stored(1, 0, 1000000);
         },
         Pause::None, true},
        {"ratio no form has a figure for",
         [] {
             TwoEntries(1);
             Stored(0, 0, 1);
             Stored(1, 0, 0xFFFFFFFE);
         },
         Pause::None, false},
        {"two entries of a classic file",
         [] {
             TwoEntries(1);
             Stored(0, 0, 1867);
             Stored(1, 0, 21966);
             Stored(0, 1, 0);
             Stored(1, 1, 500);
         },
         Pause::None, false},
        {"stored entry below the scale",
         [] {
             TwoEntries(0);
             Stored(0, 4, 0, 0.7);
         },
         Pause::None, true},
        {"stored entry of a classic file",
         [] {
             TwoEntries(0);
             Stored(0, 0, 1867);
         },
         Pause::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.setup();
        const Pause pause = c.pause;
        tmach::Run([pause] { Show(core::TestGroup::ProcessorMemory, pause); });
        EXPECT_EQ(FormLine(), c.hint ? Padded(results::ClassicFormHint) : std::string(36, ' '));
    }
}

// Once the run menu is back over the screen, F2 does nothing: row 23 no longer says it
// would.
TEST_F(PreciseForm, TheFormLineLeavesWithItsScreen) {
    const struct {
        std::vector<uint16_t> keys;
        std::string line;
    } cases[] = {
        {{key::Digit(2), key::Enter}, Padded(results::ClassicFormHint)},  // still waiting
        {{key::Digit(2), key::Enter, key::Space}, std::string(36, ' ')},
        {{key::Digit(2), key::Enter, key::F2, key::Space}, Padded(results::PreciseFormLabel)},
    };
    for (const auto& c : cases) {
        Fresh();
        ModernHost();
        tmach::Keys(c.keys);
        EXPECT_FALSE(tmach::Run(
            [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
        ASSERT_NE(tmach::RowText(0).find("Processor And Memory Benchmarks"), std::string::npos);
        EXPECT_EQ(FormLine(), c.line) << c.keys.size();
    }
}

// The chart's row 23 loses its key when the menu comes back over it, as the form line does.
TEST_F(PreciseForm, TheChartLineLeavesItsKeyWithItsScreen) {
    Fresh();
    ModernHost();
    tmach::Keys({key::Digit(2), key::Enter, key::F3, key::Space});
    EXPECT_FALSE(tmach::Run(
        [] { app::RunBenchmarksMenu(tmach::ThisRun(), tmach::Table(), tmach::Choices()); }));
    const std::string row = tmach::RowText(23);
    EXPECT_NE(row.find("Chart: longer bars are faster, ten times per step."), std::string::npos)
        << row;
    EXPECT_EQ(row.find("F3"), std::string::npos) << row;
}

// Precise values of every magnitude keep a blank beside the rules, and end where the
// classic values do: in column 47 in the index forms, 48 and 62 in the two-computer form.
// (A classic number of full width touches the rule on its left, as designed; so does
// one that stands in for a precise value too wide for the column, 1e9 here.)
TEST_F(PreciseForm, PreciseValuesLineUpWithTheClassicOnes) {
    const double magnitudes[] = {0.0015, 0.015, 0.15,   0.98,    2.233,    22.33,    223.3,
                                 1867,   18670, 186704, 1234567, 12345678, 99999999, 1e9};
    const auto check = [](const std::string& form, int row, std::initializer_list<int> rules,
                          std::initializer_list<int> ends) {
        SCOPED_TRACE(form + " row " + std::to_string(row));
        for (int rule : rules) {
            EXPECT_EQ(tmach::CharAt(rule, row), 0xB3);
            if (form.rfind("precise", 0) == 0 && row != 19) {
                EXPECT_EQ(tmach::CharAt(rule + 1, row), ' ');
            }
        }
        for (int end : ends) {
            EXPECT_NE(tmach::CharAt(end, row), ' ');
            EXPECT_EQ(tmach::CharAt(end + 1, row), ' ');  // the unit's blank
            EXPECT_EQ(tmach::CharAt(end + 4, row), ' ');  // the blank before the next rule
        }
    };
    // A classic value of each magnitude, as wide as its column takes (a value below the
    // scale shows its dashes, which the check would not find).
    const auto classic = [](double m, double most) { return uint32_t(std::clamp(m, 1.0, most)); };
    for (bool precise : {false, true}) {
        const std::string form = precise ? "precise" : "classic";
        // This computer, as measured (the sequencer keeps no value above 1,000,000).
        Fresh();
        for (int i = 0; i < 10; ++i) {
            Exact[size_t(i)] = magnitudes[i];
            Classic[size_t(i)] = classic(magnitudes[i], 1e6);
        }
        if (precise) tmach::Keys({key::F2});
        tmach::Run([] { Show(core::TestGroup::ProcessorMemory, Pause::ForSpace); });
        for (int i = 0; i < 10; ++i) check(form, 6 + i, {39}, {47});

        // Stored entries, of every magnitude.
        for (int twoForm : {0, 1}) {
            Fresh();
            TwoEntries(uint16_t(twoForm));
            for (int i = 0; i < 14; ++i) {
                const auto t = core::TestId(i);
                const double most = twoForm ? 99999999 : 9999999;
                Stored(0, t, classic(magnitudes[i], most), magnitudes[i]);
                Stored(1, t, classic(magnitudes[13 - i], most), magnitudes[13 - i]);
            }
            tmach::Choices().shownForm =
                precise ? results::ResultForm::Precise : results::ResultForm::Classic;
            Show(core::TestGroup::ProcessorMemory, Pause::None);
            const std::string what = form + (twoForm ? ", two entries" : ", stored entry");
            for (int i = 0; i < 14; ++i) {
                if (twoForm)
                    check(what, 6 + i, {39, 53}, {48, 62});
                else
                    check(what, 6 + i, {39}, {47});
            }
        }
    }
}

TEST_F(PreciseForm, ComparisonRowsInThePreciseForm) {
    TwoEntries(1);
    tmach::Choices().shownForm = results::ResultForm::Precise;
    Stored(0, 0, 5000, 4987.6);
    Stored(1, 0, 2500, 2512.3);
    Stored(0, 1, 1, 1.004);  // a ratio of 498M
    Stored(1, 1, 500000000);
    Stored(0, 3, 0, 0.15);
    Stored(1, 3, 900);  // only one side precise: the other's classic value
    Stored(0, 4, 0);
    Stored(1, 4, 0, 0.7);  // nothing to relate it to
    Stored(0, 12, 0xFFFFFFFF);
    Stored(1, 12, 1000);
    Show(core::TestGroup::ProcessorMemory, Pause::None);
    EXPECT_EQ(tmach::RowText(6, 39, 41), "│    49.88 µs │    25.12 µs │  0.504    ║");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│  0.01004 µs │5000000.00 µs│   498M    ║");
    EXPECT_EQ(tmach::RowText(9, 39, 41), "│ 0.001500 µs │     9.00 µs │  6.00k    ║");
    EXPECT_EQ(tmach::RowText(10, 39, 41), "│    --       │ 0.007000 µs │      --   ║");
    EXPECT_EQ(tmach::RowText(18, 39, 41), "│    --       │    10.00 µs │    --     ║");
    EXPECT_EQ(FormLine(), Padded(results::PreciseFormNote));

    // One entry against the index PCs.
    Fresh();
    TwoEntries(0);
    tmach::Choices().shownForm = results::ResultForm::Precise;
    Stored(0, 0, 5000, 4987.6);
    Stored(0, 3, 0, 0.15);
    Show(core::TestGroup::ProcessorMemory, Pause::None);
    EXPECT_EQ(tmach::RowText(6, 39, 41), "│   49.88 µs │ 4.40 │ 1.00 │0.713 │0.374║");
    EXPECT_EQ(tmach::RowText(9, 39, 41), "│ 0.00150 µs │65.9k │11.1k │7.27k │4.71k║");
    EXPECT_EQ(tmach::RowText(7, 39, 41), "│     --     │  --  │  --  │  --  │  -- ║");
}

}  // namespace
