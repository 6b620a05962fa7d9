#pragma once
// The two time bases of every measurement: bursts on timer channel 2 (counts at
// 2,380,000 a second) and tick-timed runs on the sped-up BIOS clock (one tick taken as
// 1/20 s), and the one-time warning when a burst measured nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/catalogue.h"
#include "platform/board/clock.h"
#include "platform/board/ports.h"
#include "platform/chips/cpu.h"
#include "platform/chips/pit.h"
#include "platform/chips/port61.h"

namespace core {

using BurstCount = uint16_t;

// The timer error dialog has been shown in this run (it is shown once at the most).
bool TimerErrorShown();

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

// The last accepted spans of one kind of gate period of a test, which tell how long a
// normal one takes.
struct RecentSpans {
    static constexpr int Window = 15;
    static constexpr int Known = 5;  // spans it takes to know what is normal
    std::array<double, Window> spans{};
    int seen = 0;
};

// A span far longer than the recent ones of its kind was stretched by something outside
// the program (the host took the processor for a while without a task switch): with
// interrupts off, which a burst stands for, that could not have happened.
constexpr double InflatedFactor = 4.0;
bool Inflated(const RecentSpans& recent, double counts);
void Note(RecentSpans& recent, double counts);

// The bursts of one test: the classic sum of their counts and, beside it, the same
// bursts at full resolution less the host's own cost of switching the gate. That cost
// is taken beside every burst, by a gate period with nothing in it on the same path
// right before it (a reference), so that it is measured in the state the burst finds:
// caches, clock phase and processor speed as they are then, not once for the whole run.
struct BurstSeries {
    uint32_t counts = 0;     // sum of the BurstCounts, 32-bit as the tests add them
    double exactCounts = 0;  // the sum of the bursts' spans less their references'
    RecentSpans bursts, references;
};

namespace detail {
// A burst loads the channel first; a reference opens the gate without a new count,
// which the timer takes for no burst.
template <typename Prepare, typename Work>
void GatedRun(Prepare& prepare, Work& work, bool burst = true) {
    if (burst) StartBurstTimer();
    const uint8_t kept = platform::ports::In(platform::port61::Port);
    prepare();
    platform::cpu::DisableInterrupts();
    platform::ports::Out(platform::port61::Port, uint8_t(kept | platform::port61::Gate2Bit));
    work();
    platform::ports::Out(platform::port61::Port, kept);
    platform::cpu::EnableInterrupts();
}

// Runs the gate until its span is neither switched away nor inflated against its kind's
// recent spans, at most MaxBurstRuns times, and notes the span it keeps.
template <typename Prepare, typename Work>
double MeasuredRun(RecentSpans& recent, Prepare& prepare, Work& work, bool burst) {
    double span = 0;
    for (int run = 1;; ++run) {
        GatedRun(prepare, work, burst);
        span = burst ? platform::pit::LastGateCounts() : platform::pit::LastPeriodCounts();
        if (run == MaxBurstRuns) break;
        if (!platform::cpu::SwitchedAway() && !Inflated(recent, span)) break;
    }
    Note(recent, span);
    return span;
}

// The gate's path for a work that is a function of its own, `fn(on)`: one copy for the
// bursts and another for their references (`Burst`), each with a single call that always
// goes to the same function, and nothing between gate on and gate off that depends on
// which of the two it is. The host's processor keeps what it learns of code by address.
// With one copy for both, a branch to the burst's or the reference's call inside the
// gate was predicted worse for the one of them than for the other, in a state that
// held for hundreds of milliseconds and came and went: every test through that copy
// (all memory tests) read 10 to 25 % high or low at once, in about one process of
// seven. With one call through a pointer to either function, the prediction of its
// target missed in one of them for the first milliseconds of a process. A move less its
// reference is some 15 ns: a few mispredictions put a whole test off. Neither inlined
// nor copied for a constant argument.
#if defined(__clang__)
#define ZEMTOVA_ONE_COPY __attribute__((noinline))
#else
#define ZEMTOVA_ONE_COPY __attribute__((noinline, noclone))
#endif
template <bool Burst, typename Prepare, typename Arg>
ZEMTOVA_ONE_COPY double MeasuredCall(RecentSpans& recent, Prepare& prepare, void (*fn)(const Arg&),
                                     const Arg& on) {
    auto call = [fn, &on] { fn(on); };
    return MeasuredRun(recent, prepare, call, Burst);
}
#undef ZEMTOVA_ONE_COPY

// One burst of a series after its reference; `measure(recent, burst)` runs the one or
// the other and returns its accepted span.
template <typename Measure>
BurstCount SeriesBurst(BurstSeries& series, Measure measure) {
    // A reference stretched by the host would make the burst come out short: the first
    // references are taken before the first burst, uncounted, so that every reference
    // counted is judged against normal ones.
    if (series.references.seen == 0)
        for (int i = 0; i < RecentSpans::Known; ++i) measure(series.references, false);
    const double reference = measure(series.references, false);
    const double span = measure(series.bursts, true);
    // The span is taken before the count is read: a zero count makes the reading check
    // the channel with its gate open once more.
    const BurstCount counts = ReadBurstTimer();
    series.counts += counts;
    series.exactCounts += span - reference;
    return counts;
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

// One burst of a test's series, after its reference: each measured again also when it
// came out far longer than the recent ones of its kind. The accepted burst goes into
// the series, classic and exact. The reference runs `idle` between gate on and gate
// off: the work with its timed instructions taken out (by default nothing).
template <typename Prepare, typename Work, typename Idle>
BurstCount TimedBurst(BurstSeries& series, Prepare prepare, Work work, Idle idle) {
    return detail::SeriesBurst(series, [&](RecentSpans& recent, bool burst) {
        return burst ? detail::MeasuredRun(recent, prepare, work, true)
                     : detail::MeasuredRun(recent, prepare, idle, false);
    });
}

// The same for a work that is a function of its own, `work(on)`, whose reference is
// `idle(on)`, a function alike but for the timed instructions: each runs through a copy
// of the gate's path of its own (detail::MeasuredCall). `prepare` may change what `on`
// refers to.
template <typename Prepare, typename Arg>
BurstCount TimedBurst(BurstSeries& series, Prepare prepare, void (*work)(const Arg&),
                      void (*idle)(const Arg&), const Arg& on) {
    return detail::SeriesBurst(series, [&](RecentSpans& recent, bool burst) {
        return burst ? detail::MeasuredCall<true>(recent, prepare, work, on)
                     : detail::MeasuredCall<false>(recent, prepare, idle, on);
    });
}

template <typename Prepare, typename Work>
BurstCount TimedBurst(BurstSeries& series, Prepare prepare, Work work) {
    return TimedBurst(series, prepare, work, [] {});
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

// A test's bursts, all of them, run as one series this many times; the test's result is
// that of the series with the median exact sum, its classic score the sum of that
// series' counts over 119 as ever. A burst of a memory test is some 15 ns of work read
// on a clock that steps in about 10 ns: one series of 200 is a sum in which the steps
// still show by 3 to 4 %, and a series that met the host at a bad moment (the caches
// taken by another program, the processor slowed down) is off as a whole, which no
// judging of single bursts sees. The median of several series is the work itself with
// neither: the steps average out in each, and a disturbed series lies at an end.
constexpr int SeriesPerTest = 15;

// `bursts(series)` runs the test's bursts into `series`. Each series goes on judging
// its bursts against the spans of the one before, without new uncounted references.
template <typename Bursts>
TestResult MedianSeriesScore(Bursts bursts) {
    std::array<BurstSeries, SeriesPerTest> all{};
    for (size_t i = 0; i < all.size(); ++i) {
        if (i > 0) {
            all[i].bursts = all[i - 1].bursts;
            all[i].references = all[i - 1].references;
        }
        bursts(all[i]);
    }
    std::array<const BurstSeries*, SeriesPerTest> order{};
    for (size_t i = 0; i < all.size(); ++i) order[i] = &all[i];
    std::nth_element(
        order.begin(), order.begin() + SeriesPerTest / 2, order.end(),
        [](const BurstSeries* a, const BurstSeries* b) { return a->exactCounts < b->exactCounts; });
    return BurstScore(*order[SeriesPerTest / 2]);
}

// One tick-timed run: the span starts on a tick edge; the result is in ticks of the
// fast clock (taken as 50 ms each). `spanNs`, when given, receives the same span as the
// clock measured it, in whole nanoseconds: a test turns it into its unit in one
// division, so that its precise value is the decimal figure the clock gave.
constexpr double TickNs = 50e6;
// A tick-timed test's hundredths of a second (5 per tick) are spans of 10 ms.
constexpr double NsPerHundredthS = 1e7;
template <typename Work>
uint32_t TickTimedRun(Work work, uint64_t* spanNs = nullptr) {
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
    if (spanNs) *spanNs = to - from;
    return end - edge;
}

}  // namespace core
