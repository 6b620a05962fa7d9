#pragma once
// The PC speaker, as the console sound routines drive it: timer channel 2 gives a
// square wave of the frequency, port 61h lets it through to the speaker.
#include <cstdint>
#include <vector>

namespace platform {
struct MachineConfig;
namespace speaker {

// A tone as it sounded, on the model's clock.
struct Tone {
    uint32_t frequency;  // Hz
    uint64_t startNs;
    uint64_t durationNs;
};

void Boot(const MachineConfig& config);  // speaker off, nothing recorded yet

// Speaker on at a frequency in hertz (sound); a new frequency ends the tone before it.
void On(uint32_t hertz);
// Speaker off (nosound).
void Off();

// The tones reach a sound device: on the host, its device opened (the first call opens
// it); without host sound, as the config says.
bool DevicePlays();

bool IsOn();
uint32_t Frequency();  // of the tone sounding now; 0 when off

// Without a host sound device in the config: every finished tone since boot.
const std::vector<Tone>& RecordedTones();

}  // namespace speaker
}  // namespace platform
