#pragma once
// Port 61h of the system board: bit 0 gates timer channel 2, bit 1 lets its output
// reach the speaker. Other bits are kept as written; bit 4 toggles on every read, like
// the refresh signal it shows on an AT.
#include <cstdint>

namespace platform::port61 {

constexpr uint16_t Port = 0x61;
constexpr uint8_t Gate2Bit = 0x01;    // timer channel 2 counts while set
constexpr uint8_t SpeakerBit = 0x02;  // channel 2's output reaches the speaker

void Boot();

bool TimerGate();    // Gate2Bit
bool SpeakerData();  // SpeakerBit

// Called whenever the gate, the speaker bit or channel 2's reload changes, so that a
// sound device can follow the speaker. One listener.
using SpeakerListener = void (*)();
void SetSpeakerListener(SpeakerListener listener);
void NotifySpeaker();  // for the timer: channel 2's frequency changed

}  // namespace platform::port61
