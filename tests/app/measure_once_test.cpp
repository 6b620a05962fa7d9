// One measurement per test and run: a view of a result screen shows what the first
// drawing measured, also below the classic scale, and this run's entry (and with it what
// a save writes) holds the figures the screens show. Only a test without any result is
// measured again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_menu.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/chips/pit.h"
#include "results/entry_table.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "results/result_screens.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Every test runs its real operation; the dispatches are counted. Test 33 (no ANSI
// driver on the test machine: no result) can be made to answer later.
int Dispatched[core::TestCount];
bool AnsiAnswersNow = false;
bool Watching = false;  // looking for the measuring line at every showing of the screen
bool SawTestingLine = false;
int ShownAtOnce = 0;  // showings of the screen at once, the key waits' included

core::TestResult Counted(int t) {
    ++Dispatched[t];
    if (t == 33 && AnsiAnswersNow) return {15, 12.5};
    return bench::DispatchTable()[t].run(bench::DispatchTable()[t].argument);
}

// The bursts of the first group: 99 a series for tests 0-2, 200 for 3-14. One count
// each: the processor tests come out below the classic scale (99 / 119), the memory
// tests at 200 / 119.
constexpr int GroupBursts = core::SeriesPerTest * (3 * 99 + 12 * 200);

class MeasureOnce : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = tmach::TestConfig();
        c.ems.installed = true;
        c.timer.burstCounts.assign(GroupBursts, 1);
        tmach::BootScreen(c, tmach::MeasureAllWith(Counted));
        for (int& d : Dispatched) d = 0;
        AnsiAnswersNow = false;
        auto around = platform::GetSurroundings();
        around.present = [](bool now) {
            if (Watching) SawTestingLine |= tmach::ScreenContains("Testing");
            ShownAtOnce += now;
        };
        platform::SetSurroundings(around);
    }
};

// The rows of a screen as they stand, after one view with the Space bar, and whether the
// blinking measuring line showed on the way (not looked for on the output screen: its
// tests show the screen at every call).
std::vector<std::string> View(core::TestGroup group, int rows) {
    SawTestingLine = false;
    ShownAtOnce = 0;
    Watching = group != core::TestGroup::BiosDos;
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([group] {
        app::ShowGroup(group, tmach::ThisRun(), results::Pause::ForSpace, tmach::Choices());
    }));
    Watching = false;
    std::vector<std::string> shown;
    for (int r = 6; r < 6 + rows; ++r) shown.push_back(tmach::RowText(r));
    return shown;
}

void ExpectSameScores(int entry) {
    for (int t = 0; t < core::TestCount; ++t) {
        EXPECT_EQ(tmach::Table().entries[entry].scores[t], tmach::ThisRun().scores[size_t(t)]) << t;
        const double shown = tmach::ThisRun().precise[size_t(t)],
                     kept = results::PreciseOf(tmach::Table(), entry)[size_t(t)];
        EXPECT_EQ(core::HasPrecise(kept), core::HasPrecise(shown)) << t;
        if (core::HasPrecise(shown)) {
            EXPECT_EQ(kept, shown) << t;
        }
    }
}

TEST_F(MeasureOnce, ViewsMeasureNothingAgainAndTheSavedEntryHoldsWhatTheyShow) {
    const auto first = View(core::TestGroup::ProcessorMemory, 15);
    EXPECT_TRUE(SawTestingLine);
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), GroupBursts);
    EXPECT_EQ(tmach::ThisRun().scores[0], 0u);  // below the scale, and measured
    EXPECT_DOUBLE_EQ(tmach::ThisRun().precise[0], 99.0 / 119);
    for (int view = 0; view < 2; ++view) {
        EXPECT_EQ(View(core::TestGroup::ProcessorMemory, 15), first) << view;
        EXPECT_FALSE(SawTestingLine) << view;
        // Nothing to wait for between the rows: they reach the terminal together, at the
        // wait for the Space bar.
        EXPECT_EQ(ShownAtOnce, 1) << view;
    }
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), GroupBursts);
    for (int t = 0; t <= 14; ++t) EXPECT_EQ(Dispatched[t], 1) << t;

    // No fixed disk: those tests never get a result, and every view tries them again.
    View(core::TestGroup::FixedDisk, 14);
    View(core::TestGroup::FixedDisk, 14);
    EXPECT_TRUE(SawTestingLine);
    EXPECT_EQ(Dispatched[15], 2);
    // The output tests measure once; the ANSI test (no driver) on every view.
    const auto output = View(core::TestGroup::BiosDos, 7);
    EXPECT_EQ(View(core::TestGroup::BiosDos, 7), output);
    for (int t = 27; t <= 32; ++t) EXPECT_EQ(Dispatched[t], 1) << t;
    EXPECT_EQ(Dispatched[33], 2);

    // All three groups ran: this run's entry joins the table with the figures shown.
    ASSERT_EQ(tmach::ThisRun().groupsRun, core::AllGroups);
    results::KeepThisRun(tmach::Table(), tmach::ThisRun());
    ASSERT_EQ(tmach::Table().count, 1);
    ExpectSameScores(0);

    // A later view gives the ANSI test its result: the entry takes it from the run when
    // the run menu comes back.
    AnsiAnswersNow = true;
    View(core::TestGroup::BiosDos, 7);
    EXPECT_EQ(tmach::ThisRun().scores[33], 15u);
    EXPECT_EQ(View(core::TestGroup::ProcessorMemory, 15), first);
    results::KeepThisRun(tmach::Table(), tmach::ThisRun());
    ExpectSameScores(0);
    EXPECT_EQ(Dispatched[33], 3);

    // Saved under a name and read back: TESTRESU.LTS and TESTRESU.CSV hold the same.
    std::vector<uint16_t> keys{key::Enter};       // "YES, Save New Test Scores"
    keys.insert(keys.end(), 15, key::Backspace);  // the placeholder name goes
    for (uint16_t k : key::Text("Host")) keys.push_back(k);
    keys.push_back(key::Enter);
    tmach::Keys(keys);
    ASSERT_TRUE(tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    ASSERT_EQ(tmach::Table().count, 1);
    EXPECT_STREQ(tmach::Table().entries[0].name, "Host");
    ExpectSameScores(0);
}

// A test that measured nothing (it cannot run, or failed twice above the limit) has no
// result: the next view measures it again, with a fresh retry.
TEST_F(MeasureOnce, OnlyATestWithoutResultIsMeasuredAgain) {
    // The 80387 measures, below the scale.
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 2).score, 0u);
    EXPECT_TRUE(core::HasResult(tmach::ThisRun(), 2));
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 2).score, 0u);
    EXPECT_EQ(Dispatched[2], 1);
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 33).score, 0u);
    EXPECT_FALSE(core::HasResult(tmach::ThisRun(), 33));
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 33).score, 0u);
    EXPECT_EQ(Dispatched[33], 2);
}

}  // namespace
