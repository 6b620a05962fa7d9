#pragma once
// The 8253 interval timer, ports 40h-43h. Channel 0 drives the BIOS clock tick (the
// tick count at 0040:006Ch follows its reload), channel 2 is gated by port 61h bit 0 and
// feeds the speaker. On the host channel 2 counts 2,380,000 times a second of the
// monotonic clock.
#include <cstdint>

namespace platform {
struct MachineConfig;
}

namespace platform::pit {

constexpr uint16_t Channel0Port = 0x40;
constexpr uint16_t Channel1Port = 0x41;
constexpr uint16_t Channel2Port = 0x42;
constexpr uint16_t ControlPort = 0x43;  // mode and counter latch commands

constexpr uint32_t InputHz = 1193182;       // channel 0 and the tick
constexpr uint32_t Channel2Hz = 2380000;    // channel 2 steps, as the program converts them
constexpr uint32_t TicksPerDay = 0x1800B0;  // the BIOS resets the count at midnight

void Boot(const MachineConfig& config);

// Port 61h tells the timer when the gate of channel 2 opens and closes.
void SetGate2(bool open);

// Brings the BIOS tick count at 0040:006Ch up to date with the clock; the BIOS time
// service calls it before it reads the count.
void UpdateTickCount();

// Channel 0 reload as last programmed (0 stands for 65,536).
uint16_t Channel0Reload();
// Channel 2: the frequency of its square wave (the speaker tone).
double Channel2FrequencyHz();

// The last burst of channel 2 (its first gate period after a count was loaded) at full
// resolution: the counts a perfect channel would have stepped in it, not wrapped (a
// scripted burst gives its script value). A gate period without a new count leaves it
// alone. This is what the program's precise results are made of.
// A real channel counts from the gate's edge to the gate's edge; the host reads its
// clock a little after the gate opens and before it closes, and the port path and the
// clock reads in between are in the span. Their cost is the span of a gate period with
// nothing in it, taken by the caller through the same path (LastPeriodCounts).
double LastGateCounts();
// The last gate period, burst or not, at full resolution.
double LastPeriodCounts();

// Scripted burst counts handed out so far (tests).
int ScriptedBurstsUsed();

}  // namespace platform::pit
