// The BIOS and DOS output tests: the exact calls of each test's timed work, every change
// handed to the terminal at once and drained before the end tick, the screen and cursor
// as they were afterwards, the ANSI driver check, and the tick arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/output_tests.h"
#include "bench/sequencer.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/chips/pit.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;
using tmach::MachineEvent;

namespace {

platform::MachineConfig WithDriver(bool driver) {
    auto c = tmach::TestConfig();
    c.ansiDriver = driver;
    return c;
}

// A result screen as the tests find it: text in two attributes, the cursor hidden in
// the middle of a row, and a word beyond the 25 rows that nothing may touch.
void ResultScreen(const platform::MachineConfig& config = WithDriver(true)) {
    tmach::BootScreen(config);
    ui::ClearScreen(0x1F);
    for (int row = 0; row < 25; ++row) {
        ui::SetCursorPos(0, row);
        ui::PrintAttr(row % 2 ? 0x17 : 0x1F, "row %02d of the screen as it was", row);
    }
    ui::HideCursor();
    ui::SetCursorPos(2, 12);
    platform::mem::WriteWord(0xB800, 4000, 0x5A5A);
    platform::mem::WriteWord(0xB800, 4158, 0xA5A5);
}

struct TimedWork {
    uint32_t score = 0;
    std::vector<MachineEvent> work;  // the program's calls between the tick readings
    bool drained = false;            // the last thing before the end tick
};

bool TickRead(const MachineEvent& e) {
    return e.kind == MachineEvent::Service && e.call.interrupt == 0x1A;
}

TimedWork RunTimed(const std::function<core::TestResult()>& test) {
    tmach::ClearEvents();
    TimedWork run;
    run.score = test().score;
    const auto& log = tmach::Events();
    int end = -1, edge = -1;
    for (int i = int(log.size()) - 1; i >= 0 && edge < 0; --i)
        if (TickRead(log[size_t(i)])) (end < 0 ? end : edge) = i;
    if (edge < 0) return run;
    run.drained = log[size_t(end - 1)].kind == MachineEvent::Drain;
    for (int i = edge + 1; i < end; ++i) run.work.push_back(log[size_t(i)]);
    return run;
}

// The services of the work, each of which must have been shown at once before the next.
std::vector<platform::ServiceCall> CallsShownAtOnce(const TimedWork& run) {
    std::vector<platform::ServiceCall> calls;
    for (size_t i = 0; i < run.work.size(); ++i) {
        const MachineEvent& e = run.work[i];
        if (e.kind != MachineEvent::Service) continue;
        calls.push_back(e.call);
        const bool shown = i + 1 < run.work.size() &&
                           run.work[i + 1].kind == MachineEvent::Present && run.work[i + 1].now;
        EXPECT_TRUE(shown) << "call " << calls.size() << " (function " << int(e.call.function)
                           << ")";
    }
    return calls;
}

std::vector<std::string> Texts(const TimedWork& run) {
    std::vector<std::string> texts;
    for (const MachineEvent& e : run.work)
        if (e.kind == MachineEvent::Service && e.call.interrupt == 0x21 && e.call.function == 0x09)
            texts.push_back(e.text);
    return texts;
}

struct Call {
    uint8_t interrupt, function;
    uint16_t ax, bx, cx, dx;
};

void ExpectCall(const platform::ServiceCall& c, const Call& want, const std::string& where) {
    EXPECT_EQ(c.interrupt, want.interrupt) << where;
    EXPECT_EQ(c.function, want.function) << where;
    EXPECT_EQ(c.ax, want.ax) << where;
    EXPECT_EQ(c.bx, want.bx) << where;
    EXPECT_EQ(c.cx, want.cx) << where;
    EXPECT_EQ(c.dx, want.dx) << where;
}

TEST(OutputTests, ScrollsWalkTheAttributesOverAWindowBeyondTheScreen) {
    for (int direction : {bench::ScrollDirectionUp, bench::ScrollDirectionDown}) {
        ResultScreen();
        const TimedWork run = RunTimed([direction] { return bench::BiosScrollTest(direction); });
        EXPECT_TRUE(run.drained);
        const auto calls = CallsShownAtOnce(run);
        ASSERT_EQ(calls.size(), 256u);
        const uint8_t function = direction == bench::ScrollDirectionUp ? 0x06 : 0x07;
        for (int i = 0; i < 256; ++i)
            ExpectCall(
                calls[size_t(i)],
                {0x10, function, uint16_t(function << 8 | 1), uint16_t(i << 8), 0x0000, 0x1950},
                "scroll " + std::to_string(i));
    }
}

TEST(OutputTests, BiosOutputWritesEveryCellOfTwentySixRowsFiveTimes) {
    ResultScreen();
    const TimedWork run = RunTimed(bench::BiosOutputTest);
    EXPECT_TRUE(run.drained);
    const auto calls = CallsShownAtOnce(run);
    ASSERT_EQ(calls.size(), 2u * 5 * 26 * 80);
    size_t i = 0;
    for (int pass = 0; pass < 5; ++pass)
        for (int row = 25; row >= 0; --row)
            for (int col = 79; col >= 0; --col) {
                const std::string where = "pass " + std::to_string(pass) + " row " +
                                          std::to_string(row) + " column " + std::to_string(col);
                ExpectCall(calls[i++], {0x10, 0x02, 0x0200, 0x0000, 0, uint16_t(row << 8 | col)},
                           where);
                ExpectCall(calls[i++], {0x10, 0x09, uint16_t(0x0900 | col), 0x0047, 1, 0}, where);
                if (HasFailure()) return;
            }
}

TEST(OutputTests, StarsGoOutTenThousandTimesFromTheBottomLine) {
    struct Case {
        const char* name;
        core::TestResult (*test)();
        Call star;
    } cases[] = {
        {"teletype", bench::BiosTeletypeTest, {0x10, 0x0E, 0x0E2A, 0x0000, 0, 0}},
        {"DOS", bench::DosOutputScrollTest, {0x21, 0x02, 0x022A, 0, 0, 0x002A}},
    };
    for (const Case& k : cases) {
        ResultScreen();
        const TimedWork run = RunTimed(k.test);
        EXPECT_TRUE(run.drained) << k.name;
        const auto calls = CallsShownAtOnce(run);
        ASSERT_EQ(calls.size(), 10001u) << k.name;
        ExpectCall(calls[0], {0x10, 0x02, 0x0200, 0x0000, 0, 0x1800}, k.name);
        for (size_t i = 1; i < calls.size() && !HasFailure(); ++i)
            ExpectCall(calls[i], k.star, k.name);
    }
}

TEST(OutputTests, DosOutputWithoutScrollStopsOneCellShortOfTheScreen) {
    ResultScreen();
    const TimedWork run = RunTimed(bench::DosOutputNoScrollTest);
    EXPECT_TRUE(run.drained);
    const auto calls = CallsShownAtOnce(run);
    ASSERT_EQ(calls.size(), 5u * 2000);
    for (size_t i = 0; i < calls.size() && !HasFailure(); ++i) {
        if (i % 2000 == 0) {
            ExpectCall(calls[i], {0x10, 0x02, 0x0200, 0x0000, 0, 0x0000}, "pass start");
        } else {
            ExpectCall(calls[i], {0x21, 0x02, 0x022A, 0, 0, 0x002A}, "star");
        }
    }
    // The last star of a pass lands one before the bottom right cell: nothing scrolled.
    for (const platform::ServiceCall& c : calls) {
        if (c.interrupt == 0x21) {
            EXPECT_LT(c.cursor, 0x184F);
        }
    }
}

TEST(OutputTests, AnsiLogoHasTheDrawnCellsOfItsColumns) {
    const int drawn[bench::AnsiLogoColumns] = {6, 5, 5, 0, 2, 4, 4, 6, 4, 4, 0, 4, 6, 6};
    const int blanks[bench::AnsiLogoColumns] = {6, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0};
    const std::string lines = "\xC9\xCD\xBB\xBA\xC8\xBC";
    for (int k = 0; k < bench::AnsiLogoColumns; ++k) {
        int n = 0, b = 0;
        for (int r = 0; r < bench::AnsiLogoRows; ++r) {
            const uint8_t ch = bench::AnsiLogo[r][k];
            if (ch == bench::AnsiLogoSkip) continue;
            ++n;
            b += ch == ' ';
            EXPECT_TRUE(ch == ' ' || lines.find(char(ch)) != std::string::npos)
                << "row " << r << " column " << k;
        }
        EXPECT_EQ(n, drawn[k]) << "column " << k;
        EXPECT_EQ(b, blanks[k]) << "column " << k;
    }
}

TEST(OutputTests, AnsiDriverTestDrawsTheLogoThroughTheDriver) {
    ResultScreen();
    const TimedWork run = RunTimed(bench::AnsiDriverTest);
    EXPECT_TRUE(run.drained);
    const auto calls = CallsShownAtOnce(run);
    const auto texts = Texts(run);
    // Each drawn cell is a cursor sequence, then the cell by teletype. A step draws the
    // table columns from 13 down while they stay right of column 0; from step 81 on the
    // right edge stays at column 80 and one column fewer is drawn each step.
    const int drawn[bench::AnsiLogoColumns] = {6, 5, 5, 0, 2, 4, 4, 6, 4, 4, 0, 4, 6, 6};
    size_t cells = 0;
    for (int s = 0; s <= 99; ++s) {
        const int right = s > 80 ? 80 : s;
        const int first = s > 80 ? std::max(93 - s, 0) : 13;
        for (int k = first, column = right; k >= 0 && column > 0; --k, --column)
            cells += size_t(drawn[k]);
    }
    ASSERT_EQ(texts.size(), cells);
    ASSERT_EQ(calls.size(), 2 * cells);
    for (size_t i = 0; i < calls.size(); i += 2) {
        EXPECT_EQ(calls[i].function, 0x09);
        EXPECT_EQ(calls[i + 1].interrupt, 0x10);
        EXPECT_EQ(calls[i + 1].function, 0x0E);
    }
    // Step 1: table column 13 at column 1, rows 8 to 13 of the driver.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(texts[size_t(r)], "\x1b[" + std::to_string(r + 8) + ";1f");
        EXPECT_EQ(uint8_t(calls[size_t(2 * r + 1)].ax), bench::AnsiLogo[r][13]);
    }
    // The last steps redraw only the blank table column 0 at column 80.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(texts[texts.size() - 6 + size_t(r)], "\x1b[" + std::to_string(r + 8) + ";80f");
        EXPECT_EQ(uint8_t(calls[calls.size() - 12 + size_t(2 * r + 1)].ax), ' ');
    }
}

// The cursor sequence is what a formatted print of "ESC [ %i ; %i f $" leaves in 20
// bytes, for any numbers (cut short where they do not fit, and then without its "$").
TEST(OutputTests, AnsiCursorSequenceIsRowThenColumnInTwentyBytes) {
    tmach::BootScreen(WithDriver(false));
    const struct {
        int column, row;
    } cases[] = {{0, 0}, {1, 8}, {80, 13}, {10, 9}, {-3, -40}, {123456, 7}, {INT_MAX, INT_MIN}};
    for (const auto& c : cases) {
        char want[20];
        std::snprintf(want, sizeof want, "\x1B[%i;%if$", c.row, c.column);
        tmach::ClearEvents();
        bench::AnsiMoveCursor(c.column, c.row);
        std::vector<std::string> texts;
        for (const MachineEvent& e : tmach::Events())
            if (e.kind == MachineEvent::Service && e.call.interrupt == 0x21)
                texts.push_back(e.text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], std::string(want, std::strcspn(want, "$")))
            << "column " << c.column << ", row " << c.row;
    }
}

// Whatever a test did, the screen, every attribute and the cursor are as before, and
// nothing beyond the screen was written.
TEST(OutputTests, ScreenAndCursorAreAsBeforeEveryTest) {
    for (core::TestId test = 27; test <= 33; ++test) {
        for (bool driver : {true, false}) {
            ResultScreen(WithDriver(driver));
            const auto cells = tmach::ScreenCells();
            const uint16_t cursor = platform::bda::GetWord(platform::bda::CursorPos0);
            const uint16_t shape = platform::bda::GetWord(platform::bda::CursorShape);
            const int depth = ui::CursorDepth();
            bench::DispatchTable()[test].run(bench::DispatchTable()[test].argument);
            EXPECT_EQ(tmach::ScreenCells(), cells) << test;
            EXPECT_EQ(platform::bda::GetWord(platform::bda::CursorPos0), cursor) << test;
            EXPECT_EQ(platform::bda::GetWord(platform::bda::CursorShape), shape) << test;
            EXPECT_EQ(ui::CursorDepth(), depth) << test;
            EXPECT_EQ(platform::mem::ReadWord(0xB800, 4000), 0x5A5A) << test;
            EXPECT_EQ(platform::mem::ReadWord(0xB800, 4158), 0xA5A5) << test;
            EXPECT_FALSE(platform::UnpacedOutput()) << test;
        }
    }
}

TEST(OutputTests, WithoutAnAnsiDriverTheLogoTestHasNoValueAndIsTriedAgain) {
    ResultScreen(WithDriver(false));
    const uint16_t reload = platform::pit::Channel0Reload();
    tmach::ClearEvents();
    EXPECT_EQ(bench::GetScore(tmach::ThisRun(), 33).score, 0u);
    EXPECT_FALSE(core::HasPrecise(tmach::ThisRun().precise[33]));
    // The check printed the sequence and read the cursor; nothing was timed.
    std::vector<MachineEvent> services;
    for (const MachineEvent& e : tmach::Events())
        if (e.kind == MachineEvent::Service && e.call.interrupt != 0x10) services.push_back(e);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0].text, "\x1b[0;0f");
    EXPECT_EQ(platform::pit::Channel0Reload(), reload);
    tmach::ClearEvents();
    bench::GetScore(tmach::ThisRun(), 33).score;
    int checks = 0;  // measured again: the check runs once more
    for (const MachineEvent& e : tmach::Events())
        checks += e.kind == MachineEvent::Service && e.call.interrupt == 0x21;
    EXPECT_EQ(checks, 1);

    ResultScreen(WithDriver(true));
    bench::GetScore(tmach::ThisRun(), 33).score;
    EXPECT_TRUE(core::HasPrecise(tmach::ThisRun().precise[33]));
}

// Elapsed ticks x 5 from the readings around the work; a run within one tick has no
// value, its exact span (here the virtual clock's, which the calls do not move) stays.
TEST(OutputTests, ScoreIsFiveTimesTheTicksAndNoneWithinOne) {
    struct Case {
        std::vector<uint32_t> readings;  // start, edge, end
        uint32_t score;
    } cases[] = {
        {{100, 101, 101}, 0},
        {{100, 101, 102}, 5},
        {{7, 8, 31}, 115},
    };
    for (const Case& k : cases) {
        auto c = WithDriver(true);
        c.timer.tickReadings = k.readings;
        ResultScreen(c);
        const core::TestResult r = bench::DosOutputNoScrollTest();
        EXPECT_EQ(r.score, k.score) << k.readings[2];
        EXPECT_EQ(r.precise, 0.0);
    }
}

}  // namespace
