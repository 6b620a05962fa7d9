#include "platform/chips/port61.h"

#include "platform/board/ports.h"
#include "platform/chips/pit.h"

namespace platform::port61 {
namespace {
uint8_t Latch = 0;
bool Refresh = false;
SpeakerListener Listener = nullptr;

uint8_t Read(uint16_t) {
    Refresh = !Refresh;
    return uint8_t((Latch & 0xEF) | (Refresh ? 0x10 : 0));
}

void Write(uint16_t, uint8_t v) {
    uint8_t before = Latch;
    Latch = uint8_t(v & 0xEF);
    if ((before ^ Latch) & Gate2Bit) pit::SetGate2(Latch & Gate2Bit);
    // The speaker hears the gate only through the data bit: with that bit off before and
    // after, nothing it plays changes (and a timed burst is not slowed by the sound code).
    if (((before ^ Latch) & (Gate2Bit | SpeakerBit)) && ((before | Latch) & SpeakerBit))
        NotifySpeaker();
}
}  // namespace

void Boot() {
    Latch = 0;
    Refresh = false;
    ports::Register(Port, Read, Write);
}

bool TimerGate() { return Latch & Gate2Bit; }
bool SpeakerData() { return Latch & SpeakerBit; }

void SetSpeakerListener(SpeakerListener listener) { Listener = listener; }
void NotifySpeaker() {
    if (Listener) Listener();
}

}  // namespace platform::port61
