#pragma once
// Port 61h of the system board: bit 0 gates timer channel 2, bit 1 lets its output
// reach the speaker. Other bits are kept as written; bit 4 toggles on every read, like
// the refresh signal it shows on an AT.
#include <cstdint>

namespace platform::port61 {

void Boot();

bool TimerGate();    // bit 0
bool SpeakerData();  // bit 1

// Called whenever the gate, the speaker bit or channel 2's reload changes, so that a
// sound device can follow the speaker. One listener.
using SpeakerListener = void (*)();
void SetSpeakerListener(SpeakerListener listener);
void NotifySpeaker();  // for the timer: channel 2's frequency changed

}  // namespace platform::port61
