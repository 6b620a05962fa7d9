#include "platform/chips/speaker.h"

#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/chips/speaker_alsa.h"

namespace platform::speaker {
namespace {
bool Host = false;
bool RecordedPlays = true;
uint32_t Sounding = 0;  // Hz; 0 while off
uint64_t StartedNs = 0;
std::vector<Tone> Recorded;

void EndTone() {
    if (!Sounding) return;
    if (!Host) Recorded.push_back(Tone{Sounding, StartedNs, clock::NowNs() - StartedNs});
    Sounding = 0;
}
}  // namespace

void Boot(const MachineConfig& c) {
    if (Host) alsa::Play(0);
    Host = c.speaker.hostSound;
    RecordedPlays = c.speaker.recordedPlays;
    if (Host) alsa::Use(c.speaker.device);
    Sounding = 0;
    Recorded.clear();
}

void On(uint32_t hertz) {
    // Timer 2 cannot divide below 19 Hz (reload 65535); 0 would be a reload of 65536.
    if (hertz < 19) hertz = 19;
    if (hertz == Sounding) return;
    EndTone();
    Sounding = hertz;
    StartedNs = clock::NowNs();
    if (Host) alsa::Play(hertz);
}

void Off() {
    EndTone();
    if (Host) alsa::Play(0);
}

bool DevicePlays() { return Host ? alsa::Plays() : RecordedPlays; }

bool IsOn() { return Sounding != 0; }
uint32_t Frequency() { return Sounding; }
const std::vector<Tone>& RecordedTones() { return Recorded; }

}  // namespace platform::speaker
