#include "platform/chips/mono_status.h"

#include "platform/board/machine.h"
#include "platform/board/ports.h"

namespace platform::monostatus {
namespace {

uint32_t Reads = 0;

uint8_t Read(uint16_t) {
    ++Reads;
    // The retrace comes about one read in ten, as a program polling the port sees it.
    uint8_t v = uint8_t((Reads & 1) ? 0x09 : 0x00);
    if (Config().video.monochromeCard == VideoAdapterConfig::HerculesCard && Reads % 10 == 0)
        v |= VerticalRetraceBit;
    return v;
}

}  // namespace

void Boot(const MachineConfig& c) {
    Reads = 0;
    if (c.video.monochromeCard != VideoAdapterConfig::NoMonochromeCard)
        ports::Register(Port, Read, nullptr);
}

}  // namespace platform::monostatus
