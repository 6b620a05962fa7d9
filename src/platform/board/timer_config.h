#pragma once
// Configuration of the model PC: interval timer (burst counts and tick readings given in
// place of the clock's).
#include <cstdint>
#include <vector>

namespace platform {

struct TimerConfig {
    // Counts that channel 2 steps down in successive bursts (the first gated interval
    // after its count was loaded), in place of the time the clock measures. Once they
    // are used up the clock decides again. Values above 65,535 wrap as the counter does.
    std::vector<uint32_t> burstCounts;
    // Tick counts INT 1Ah 00h returns in turn, in place of the clock's.
    std::vector<uint32_t> tickReadings;
    // The virtual clock stands still by itself: this is how long the work of one burst
    // takes there, what switching the gate costs (every gate period takes it, burst or
    // not, as the port path does on the host), and how long one INT 1Ah call takes (so
    // that a wait for the next tick ends). The host clock ignores them.
    uint32_t virtualBurstNs = 20000;
    uint32_t virtualGateNs = 0;
    uint32_t virtualTickReadNs = 1000000;
};

}  // namespace platform
