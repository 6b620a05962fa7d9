#include "core/timing.h"

#include "platform/bios/bios_time.h"
#include "platform/board/machine.h"
#include "platform/chips/pit.h"
#include "platform/chips/port61.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace core {

namespace ports = platform::ports;
namespace pit = platform::pit;
namespace port61 = platform::port61;

namespace {
// What this run knows of the timer, kept from one burst to the next: whether the timer
// error dialog has been shown (once per run), and whether channel 2 has been seen to
// move with its gate open (it works, and a zero burst after that is only a short one).
bool ErrorShown = false;
bool TimerSeenCounting = false;
}  // namespace

bool TimerErrorShown() { return ErrorShown; }

void StartBurstTimer() {
    // Gate closed and speaker off, then channel 2 loaded with 0 (65,536). The control
    // word 4Ah does not set channel 2's mode: the channel counts in the mode it has, as it
    // did for every stored result and the reference machines.
    ports::Out(port61::Port,
               uint8_t(ports::In(port61::Port) & ~(port61::Gate2Bit | port61::SpeakerBit)));
    ports::Out(pit::ControlPort, 0x4A);
    ports::Out(pit::Channel2Port, 0x00);
    ports::Out(pit::Channel2Port, 0x00);
}

namespace {

uint16_t ReadChannel2() {
    // No latch: with the gate closed the count holds still.
    uint8_t low = ports::In(pit::Channel2Port);
    uint8_t high = ports::In(pit::Channel2Port);
    return uint16_t(high * 256 + low);
}

// On a processor many times faster than the timer a short burst can end before the
// first count, so a zero burst alone says nothing about the timer. It is out of order
// only when channel 2 does not move at all with its gate open.
bool TimerCounts() {
    const uint8_t kept =
        uint8_t(ports::In(port61::Port) & ~(port61::Gate2Bit | port61::SpeakerBit));
    ports::Out(port61::Port, uint8_t(kept | port61::Gate2Bit));
    const uint16_t first = ReadChannel2();
    bool moved = false;
    for (int i = 0; i < 10000 && !moved; ++i) moved = ReadChannel2() != first;
    ports::Out(port61::Port, kept);
    return moved;
}

}  // namespace

BurstCount ReadBurstTimer() {
    BurstCount counts = uint16_t(0 - ReadChannel2());
    if (counts == 0 && !ErrorShown && !TimerSeenCounting) {
        TimerSeenCounting = TimerCounts();
        if (!TimerSeenCounting) TimerErrorDialog();
    }
    return counts;
}

void SetFastTick() {
    ports::Out(pit::ControlPort, 0x36);
    ports::Out(pit::Channel0Port, 0x6C);
    ports::Out(pit::Channel0Port, 0xE8);
}

void RestoreTick() {
    ports::Out(pit::ControlPort, 0x36);
    ports::Out(pit::Channel0Port, 0xFF);
    ports::Out(pit::Channel0Port, 0xFF);
}

uint32_t ReadTickCount() {
    uint16_t cx = 0, dx = 0;
    platform::bios::ReadTickCount(&cx, &dx);
    return uint32_t(cx) * 65536u + dx;
}

void TimerErrorDialog() {
    static const char* const Text[] = {
        "There was a major malfunction found by the program. The ",
        "timing circuitry is not working properly or the current",
        "hardware is not 100% IBM PC compatible. The suggested",
        "course of action is to abort the program, reboot the   ",
        "computer and try again. However you may also continue  ",
        "the program, but some of the results are probably      ",
        "corrupted.  DO YOU WANT TO CONTINUE? (Yes/No) >>       ",
    };
    if (ErrorShown) return;
    ErrorShown = true;
    ui::RestoreCursorShape();
    ui::PushCursor();
    constexpr ui::Rect Window{10, 10, 60, 18};
    ui::OpenWindow(Window, "TIMER ERROR", uint8_t(ui::ColourScheme.WindowFrame));
    for (int i = 0; i < 7; ++i) {
        ui::SetCursorPos(12, 11 + i);
        ui::PutString(Text[i], uint8_t(ui::ColourScheme.WindowText));
    }
    for (;;) {
        uint8_t c = ui::CharOf(ui::GetKey());
        if (c == 'N' || c == 'n') {
            // Nothing is saved and nothing restored: the run is declared worthless.
            ui::ClearScreen(0x07);
            platform::ExitProgram(3, "Abnormal program termination");
        }
        if (c == 'Y' || c == 'y') break;
    }
    ui::CloseWindow(Window);
    ui::PopCursor();
}

bool Inflated(const RecentSpans& recent, double counts) {
    // Too few spans yet to know what is normal for this test.
    if (recent.seen < RecentSpans::Known) return false;
    const int n = std::min(recent.seen, RecentSpans::Window);
    std::array<double, RecentSpans::Window> sorted = recent.spans;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return counts > InflatedFactor * sorted[size_t(n / 2)];
}

void Note(RecentSpans& recent, double counts) {
    recent.spans[size_t(recent.seen % RecentSpans::Window)] = counts;
    ++recent.seen;
}

TestResult BurstScore(const BurstSeries& series) {
    TestResult r{series.counts / CountsPerHundredthUs};
    if (series.bursts.seen > 0) r.precise = series.exactCounts / CountsPerHundredthUs;
    return r;
}

void ResetTimerState() {
    ErrorShown = false;
    TimerSeenCounting = false;
}

}  // namespace core
