#include "platform/port61.h"

#include "platform/pit.h"
#include "platform/ports.h"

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
    if ((before ^ Latch) & 0x01) pit::SetGate2(Latch & 0x01);
    // The speaker hears the gate only through the data bit: with that bit off before and
    // after, nothing it plays changes (and a timed burst is not slowed by the sound code).
    if (((before ^ Latch) & 0x03) && ((before | Latch) & 0x02)) NotifySpeaker();
}
}  // namespace

void Boot() {
    Latch = 0;
    Refresh = false;
    ports::Register(0x61, Read, Write);
}

bool TimerGate() { return Latch & 0x01; }
bool SpeakerData() { return Latch & 0x02; }

void SetSpeakerListener(SpeakerListener listener) { Listener = listener; }
void NotifySpeaker() {
    if (Listener) Listener();
}

}  // namespace platform::port61
