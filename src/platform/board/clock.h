#pragma once
// The one time source of the model PC: the host monotonic clock, or a virtual
// clock that only moves when a test (or a wait on it) moves it.
#include <cstdint>

namespace platform::clock {

uint64_t NowNs();

void UseVirtual(bool on);  // tests switch to the virtual clock; starts at 0
bool IsVirtual();
void Advance(uint64_t ns);  // virtual clock only; ignored on the host clock

// A finer reading of the same clock for spans of a few nanoseconds: the processor's
// invariant time-stamp counter on x86-64 hosts that have one (the monotonic clock steps
// in about 10 ns on some virtual machines), else the clock above. Only differences of
// two readings mean anything; FineNs turns such a difference into nanoseconds. Reading
// it waits for the instructions before it and holds back those after it, so a span
// measures what lies between.
uint64_t FineNow();
double FineNs(uint64_t ticks);
// Sets the counter's rate against the monotonic clock (a few milliseconds); the boot of
// the model PC calls it once on the host clock.
void CalibrateFine();

// Waits for the given time: sleeps on the host, advances the virtual clock.
void WaitNs(uint64_t ns);
inline void WaitMs(uint32_t ms) { WaitNs(uint64_t(ms) * 1000000u); }

}  // namespace platform::clock
