#include <gtest/gtest.h>

#include <deque>

#include "bench/sequencer.h"
#include "core/run_state.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Test 1 measured by a script of results instead of the processor.
std::deque<uint32_t> Results;
int Calls = 0;
std::string ScreenWhenCalled;
int PresentsBeforeCall = 0;
int Presents = 0;

// Results must hold an entry for each call a case causes: front() and pop_front() on an empty
// deque are undefined.
core::TestResult Scripted(int) {
    ++Calls;
    ScreenWhenCalled = tmach::RowText(5);
    PresentsBeforeCall = Presents;
    uint32_t v = Results.front();
    Results.pop_front();
    return {v};
}

class Sequencer : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        tmach::BootScreen(tmach::TestConfig(), {{1, {Scripted, 0}}});
        Results.clear();
        Calls = 0;
        Presents = 0;
        // Copied after the boot and changed in one member, so the other hooks stay as the boot
        // left them.
        auto around = platform::GetSurroundings();
        around.present = [](bool now) { Presents += now; };
        platform::SetSurroundings(around);
        ui::SetCursorPos(40, 5);
    }
};

TEST_F(Sequencer, ShowsTheBlinkingLineBeforeMeasuring) {
    Results = {2500};
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 1).score, 2500u);
    // "Processor Loop With IMUL-commands" cut to 27 characters, from column 2.
    EXPECT_EQ(ScreenWhenCalled.substr(0, 37), "  Testing Processor Loop With IMUL-co");
    EXPECT_EQ(ScreenWhenCalled.substr(37, 3), "   ");
    EXPECT_EQ(tmach::AttrAt(2, 5), uint8_t(ui::ColourScheme.ScreenText | 0x80));
    EXPECT_GE(PresentsBeforeCall, 1);
    EXPECT_EQ(tmach::ThisRun().scores[1], 2500u);
}

TEST_F(Sequencer, LimitAndOneRetry) {
    struct Case {
        std::vector<uint32_t> results;
        uint32_t stored;
        int calls;
    } cases[] = {
        {{1000000}, 1000000, 1},
        {{1000001, 7}, 7, 2},
        {{0xFFFFFFFFu, 1000000}, 1000000, 2},
        {{1000001, 1000001}, 0, 2},
    };
    for (const Case& k : cases) {
        Fresh();
        Results.assign(k.results.begin(), k.results.end());
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 1).score, k.stored);
        EXPECT_EQ(Calls, k.calls);
        EXPECT_EQ(tmach::ThisRun().scores[1], k.stored);
        bool retried = k.calls == 2;
        EXPECT_EQ(tmach::RowText(5, 0, 26) == "  Problems.. Testing again", retried);
        if (retried) {
            EXPECT_EQ(ScreenWhenCalled.substr(26, 12), "ith IMUL-co ");
        }
    }
}

TEST_F(Sequencer, FailedTestIsMeasuredAgainNextTime) {
    Results = {2000000, 2000000, 2000000, 42};
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 1).score, 0u);
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 1).score, 42u);  // a fresh retry allowance
    EXPECT_EQ(Calls, 4);
}

TEST_F(Sequencer, KeptValueReturnsAtOnce) {
    tmach::ThisRun().scores[1] = 77;
    auto before = tmach::ScreenCells();
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 1).score, 77u);
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(before, tmach::ScreenCells());
}

TEST(SequencerTable, LaterTestsHaveNoValueYetAndMeasuredOnesDo) {
    auto c = tmach::TestConfig();
    c.ems.installed = true;
    tmach::Boot(c);
    ui::InitScreen();
    for (core::TestId t = 15; t < core::TestCount; ++t)
        EXPECT_EQ(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
    // The virtual clock gives each burst the same short time: every runnable test of
    // the first group gets a value on the test machine (an 80386 and 80387 with expanded
    // memory).
    for (core::TestId t = 0; t <= 14; ++t)
        EXPECT_GT(bench::GetScore(tmach::ThisRun(), t).score, 0u) << t;
}

}  // namespace
