#include "bench/output_tests.h"

#include <cstddef>

#include "core/timing.h"
#include "platform/bios/bios_video.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_console.h"
#include "ui/box_chars.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace bench {

namespace {
constexpr uint8_t B = ' ', S = AnsiLogoSkip;
constexpr uint8_t TL = ui::box::TopLeft, H = ui::box::Horizontal, TR = ui::box::TopRight,
                  V = ui::box::Vertical, BL = ui::box::BottomLeft, BR = ui::box::BottomRight;
}  // namespace

// "P" and "O". Horizontal runs are drawn only at their right end: the skipped cells
// before it keep the line from the step before.
// clang-format off
const uint8_t AnsiLogo[AnsiLogoRows][AnsiLogoColumns] = {
    {B, TL, S,  S, S, H,  TR, B, TL, S,  S, S, H,  TR},
    {B, V,  TL, S, H, TR, V,  B, V,  TL, S, H, TR, V},
    {B, V,  BL, S, H, BR, V,  B, S,  V,  S, B, V,  V},
    {B, V,  TL, S, S, H,  BR, B, S,  V,  S, B, V,  V},
    {B, S,  V,  S, S, S,  S,  B, V,  BL, S, H, BR, V},
    {B, BL, BR, S, S, S,  S,  B, BL, S,  S, S, H,  BR},
};
// clang-format on

namespace {

constexpr uint8_t Page0 = 0;
constexpr uint8_t Star = '*';
constexpr uint32_t TicksToHundredths = 5;

// The work of one test as one tick-timed run, with every change sent to the terminal as
// it is made and the output drained before the run ends. Elapsed ticks x 5; the exact
// span through the same formula is the precise value.
template <typename Work>
core::TestResult TimedOutput(Work work) {
    uint64_t spanNs = 0;
    platform::BeginUnpacedOutput();
    const uint32_t ticks = core::TickTimedRun(
        [&] {
            work();
            platform::DrainOutput();
        },
        &spanNs);
    platform::EndUnpacedOutput();
    return {ticks * TicksToHundredths, double(spanNs) / core::NsPerHundredthS};
}

// Cursor kept, screen kept, cursor at the top left; afterwards both back.
void BeginTest() {
    ui::PushCursor();
    SaveTestScreen();
    ui::SetCursorPos(0, 0);
}

void EndTest() {
    ui::PopCursor();
    RestoreTestScreen();
}

}  // namespace

void SaveTestScreen() {
    ui::RegionStoreCopy screen;
    platform::mem::CopyOut(ui::ScreenSegment, 0, screen, sizeof screen);
    ui::RestoreRegionStore(screen);
}

void RestoreTestScreen() {
    ui::RegionStoreCopy screen;
    ui::CopyRegionStore(screen);
    platform::mem::CopyIn(ui::ScreenSegment, 0, screen, sizeof screen);
}

core::TestResult BiosScrollTest(int direction) {
    BeginTest();
    // The window reaches one row and one column beyond the screen: what the BIOS does
    // with that is part of the work the stored results timed.
    const core::TestResult score = TimedOutput([direction] {
        for (int i = 0; i <= 255; ++i) {
            if (direction == ScrollDirectionUp) {
                platform::bios::ScrollUp(1, uint8_t(i), 0, 0, 25, 80);
            } else {
                platform::bios::ScrollDown(1, uint8_t(i), 0, 0, 25, 80);
            }
        }
    });
    EndTest();
    return score;
}

core::TestResult BiosOutputTest() {
    BeginTest();
    const uint8_t attr = uint8_t(ui::ColourScheme.WindowFrame);
    // Row 25, below the screen, is part of the work: what the BIOS does with it counts.
    const core::TestResult score = TimedOutput([attr] {
        for (int pass = 0; pass < 5; ++pass)
            for (int row = 25; row >= 0; --row)
                for (int column = 79; column >= 0; --column) {
                    platform::bios::SetCursorPos(Page0, ui::Position(column, row));
                    platform::bios::WriteCharAttr(Page0, uint8_t(column), attr, 1);
                }
    });
    EndTest();
    return score;
}

core::TestResult BiosTeletypeTest() {
    BeginTest();
    const core::TestResult score = TimedOutput([] {
        ui::SetCursorPos(0, 24);
        for (int i = 0; i < 10000; ++i) platform::bios::Teletype(Page0, Star, 0);
    });
    EndTest();
    return score;
}

core::TestResult DosOutputScrollTest() {
    BeginTest();
    const core::TestResult score = TimedOutput([] {
        ui::SetCursorPos(0, 24);
        for (int i = 0; i < 10000; ++i) platform::dos::CharOutput(Star);
    });
    EndTest();
    return score;
}

core::TestResult DosOutputNoScrollTest() {
    BeginTest();
    // One cell fewer than the screen holds: the last star never makes it scroll.
    const core::TestResult score = TimedOutput([] {
        for (int pass = 0; pass < 5; ++pass) {
            ui::SetCursorPos(0, 0);
            for (int i = 0; i < 1999; ++i) platform::dos::CharOutput(Star);
        }
    });
    EndTest();
    return score;
}

namespace {

// The decimal digits of v as %i writes them, from `out` on; where they end.
char* Decimal(char* out, int v) {
    if (v >= 0 && v < 100) {  // the rows and columns of the screen
        if (v >= 10) *out++ = char('0' + v / 10);
        *out++ = char('0' + v % 10);
        return out;
    }
    unsigned u = v < 0 ? 0u - unsigned(v) : unsigned(v);
    if (v < 0) *out++ = '-';
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

void AnsiMoveCursor(int column, int row) {
    // "ESC [ row ; column f $" in a 20-byte buffer, as a formatted print would leave it
    // (cut short where it does not fit); built by hand, since the test calls this for
    // every cell it draws.
    char text[2 + 11 + 1 + 11 + 2 + 1];
    char* end = text;
    *end++ = '\x1B';
    *end++ = '[';
    end = Decimal(end, row);
    *end++ = ';';
    end = Decimal(end, column);
    *end++ = 'f';
    *end++ = '$';
    constexpr ptrdiff_t Buffer = 20;
    *(end - text < Buffer ? end : text + Buffer - 1) = 0;
    platform::dos::StringOutput(text);
}

void AnsiLogoStep(int step) {
    int column = step, k = AnsiLogoColumns - 1;
    if (step > 80) {
        column = 80;
        k = 93 - step;
        if (k < 0) k = 0;
    }
    for (; k >= 0 && column > 0; --k, --column)
        for (int r = 0; r < AnsiLogoRows; ++r) {
            if (AnsiLogo[r][k] == AnsiLogoSkip) continue;
            AnsiMoveCursor(column, r + 8);
            platform::bios::Teletype(Page0, AnsiLogo[r][k], 0);
        }
}

core::TestResult AnsiDriverTest() {
    BeginTest();
    // A driver takes the sequence and leaves the cursor at the top left; DOS alone
    // prints it and the cursor moves on.
    AnsiMoveCursor(0, 0);
    uint16_t cursor = 0;
    platform::bios::GetCursorPos(Page0, &cursor, nullptr);
    if (cursor != 0) {
        RestoreTestScreen();
        ui::PopCursor();
        return {};
    }
    const core::TestResult score = TimedOutput([] {
        for (int s = 0; s <= 99; ++s) AnsiLogoStep(s);
    });
    EndTest();
    return score;
}

}  // namespace bench
