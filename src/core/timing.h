#pragma once
// The two time bases of every measurement: bursts on timer channel 2 (counts at
// 2,380,000 a second) and tick-timed runs on the sped-up BIOS clock (one tick taken as
// 1/20 s), and the one-time warning when a burst measured nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/catalogue.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/pit.h"
#include "platform/port61.h"
#include "platform/ports.h"

namespace core {

using BurstCount = uint16_t;

extern bool TimerErrorShown;

void StartBurstTimer();
BurstCount ReadBurstTimer();  // 0 opens the timer error dialog the first time
void SetFastTick();           // channel 0 reload 59,500: about 20.05 ticks a second
void RestoreTick();           // channel 0 reload 65,535
uint32_t ReadTickCount();
void TimerErrorDialog();  // returns only when the user goes on

void ResetTimerState();

// A burst the host interrupted is measured again, at most this often in all, since
// interrupts cannot be kept off there.
constexpr int MaxBurstRuns = 8;

// The bursts of one test: the classic sum of their counts and, beside it, the same
// bursts at full resolution; and the last accepted bursts, which tell how long a normal
// burst of this test takes.
struct BurstSeries {
    uint32_t counts = 0;     // sum of the BurstCounts, 32-bit as the tests add them
    double exactCounts = 0;  // the same bursts as the clock measured them
    static constexpr int Window = 15;
    std::array<double, Window> recent{};
    int seen = 0;
};

// A burst far longer than the recent ones of its test was stretched by something outside
// the program (the host took the processor for a while without a task switch): with
// interrupts off, which a burst stands for, that could not have happened.
constexpr double InflatedFactor = 4.0;
bool Inflated(const BurstSeries& series, double exactCounts);
void Accept(BurstSeries& series, BurstCount counts, double exactCounts);

namespace detail {
template <typename Prepare, typename Work>
void GatedRun(Prepare& prepare, Work& work) {
    StartBurstTimer();
    const uint8_t kept = platform::ports::In(platform::port61::Port);
    prepare();
    platform::cpu::DisableInterrupts();
    platform::ports::Out(platform::port61::Port, uint8_t(kept | platform::port61::Gate2Bit));
    work();
    platform::ports::Out(platform::port61::Port, kept);
    platform::cpu::EnableInterrupts();
}
}  // namespace detail

// One burst: prepare() does the set-up that is not to be timed, work() is all that runs
// between gate on and gate off.
template <typename Prepare, typename Work>
BurstCount TimedBurst(Prepare prepare, Work work) {
    for (int run = 1;; ++run) {
        detail::GatedRun(prepare, work);
        if (!platform::cpu::SwitchedAway() || run == MaxBurstRuns) break;
    }
    return ReadBurstTimer();
}

template <typename Work>
BurstCount TimedBurst(Work work) {
    return TimedBurst([] {}, work);
}

// One burst of a test's series: measured again also when it came out far longer than
// the test's recent bursts; the accepted burst goes into the series, classic and exact.
template <typename Prepare, typename Work>
BurstCount TimedBurst(BurstSeries& series, Prepare prepare, Work work) {
    for (int run = 1;; ++run) {
        detail::GatedRun(prepare, work);
        if (run == MaxBurstRuns) break;
        if (!platform::cpu::SwitchedAway() && !Inflated(series, platform::pit::LastGateCounts()))
            break;
    }
    // The span is taken before the count is read: a zero count makes the reading check
    // the channel with its gate open once more.
    const double exact = platform::pit::LastGateCounts();
    const BurstCount counts = ReadBurstTimer();
    Accept(series, counts, exact);
    return counts;
}

template <typename Work>
BurstCount TimedBurst(BurstSeries& series, Work work) {
    return TimedBurst(
        series, [] {}, work);
}

// The result of a burst test: its counts summed / 119, hundredths of a microsecond (the
// divisor that gives the scores their scale; stored results and references use it), and
// the exact sum through the same formula as its precise value, when the test timed
// anything at all.
constexpr uint32_t CountsPerHundredthUs = 119;
TestResult BurstScore(const BurstSeries& series);

// One tick-timed run: the span starts on a tick edge; the result is in ticks of the
// fast clock (taken as 50 ms each). `exactTicks`, when given, receives the same span as
// the clock measured it, in 50 ms units.
constexpr double TickNs = 50e6;
template <typename Work>
uint32_t TickTimedRun(Work work, double* exactTicks = nullptr) {
    SetFastTick();
    const uint32_t start = ReadTickCount();
    uint32_t edge;
    do {
        edge = ReadTickCount();
    } while (edge == start);
    const uint64_t from = platform::clock::NowNs();
    work();
    const uint64_t to = platform::clock::NowNs();
    const uint32_t end = ReadTickCount();
    RestoreTick();
    if (exactTicks) *exactTicks = double(to - from) / TickNs;
    return end - edge;
}

}  // namespace core
