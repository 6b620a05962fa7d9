#pragma once
// The one time source of the model PC: the host monotonic clock, or a virtual
// clock that only moves when a test (or a wait on it) moves it.
#include <cstdint>

namespace platform::clock {

uint64_t NowNs();

void UseVirtual(bool on);   // tests switch to the virtual clock; starts at 0
bool IsVirtual();
void Advance(uint64_t ns);  // virtual clock only; ignored on the host clock

// Waits for the given time: sleeps on the host, advances the virtual clock.
void WaitNs(uint64_t ns);
inline void WaitMs(uint32_t ms) { WaitNs(uint64_t(ms) * 1000000u); }

}  // namespace platform::clock
