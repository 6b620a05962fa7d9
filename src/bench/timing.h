#pragma once
// The two time bases of every measurement: bursts on timer channel 2 (counts at
// 2,380,000 a second) and tick-timed runs on the sped-up BIOS clock (one tick taken as
// 1/20 s), and the one-time warning when a burst measured nothing.
#include <cstdint>

#include "platform/cpu.h"
#include "platform/ports.h"

namespace bench {

using BurstCount = uint16_t;

extern uint16_t TimerErrorShown;

void StartBurstTimer();
BurstCount ReadBurstTimer();  // 0 opens the timer error dialog the first time
void SetFastTick();           // channel 0 reload 59,500: about 20.05 ticks a second
void RestoreTick();           // channel 0 reload 65,535
uint32_t ReadTickCount();
void TimerErrorDialog();      // returns only when the user goes on

void ResetTimerState();

// A burst the host scheduler broke into is measured again, at most this often in all,
// since interrupts cannot be kept off there.
constexpr int MaxBurstRuns = 8;

// One burst: prepare() does the set-up that is not to be timed, work() is all that runs
// between gate on and gate off.
template <typename Prepare, typename Work>
BurstCount TimedBurst(Prepare prepare, Work work) {
    for (int run = 1;; ++run) {
        StartBurstTimer();
        const uint8_t kept = platform::ports::In(0x61);
        prepare();
        platform::cpu::DisableInterrupts();
        platform::ports::Out(0x61, uint8_t(kept | 0x01));
        work();
        platform::ports::Out(0x61, kept);
        platform::cpu::EnableInterrupts();
        if (!platform::cpu::SwitchedAway() || run == MaxBurstRuns) break;
    }
    return ReadBurstTimer();
}

template <typename Work>
BurstCount TimedBurst(Work work) {
    return TimedBurst([] {}, work);
}

// One tick-timed run: the span starts on a tick edge; the result is in ticks of the
// fast clock (taken as 50 ms each).
template <typename Work>
uint32_t TickTimedRun(Work work) {
    SetFastTick();
    const uint32_t start = ReadTickCount();
    uint32_t edge;
    do {
        edge = ReadTickCount();
    } while (edge == start);
    work();
    const uint32_t end = ReadTickCount();
    RestoreTick();
    return end - edge;
}

}  // namespace bench
