#include "platform/bios/bios_video_info.h"

#include "platform/board/bda.h"
#include "platform/board/machine.h"

namespace platform::bios {
namespace {

bool Monochrome() { return bda::GetByte(bda::VideoMode) == 7; }

}  // namespace

void BootVideoInfo(const MachineConfig& c) {
    uint8_t info = 0;
    if (c.video.egaInformation)
        info = uint8_t(((c.video.memoryCode & 3) << 5) | (c.startVideoMode == 7 ? 0x02 : 0));
    bda::SetByte(bda::EgaInfo, info);
}

void GetEgaInformation(uint8_t* bh, uint8_t* bl, uint8_t* ch, uint8_t* cl) {
    const VideoAdapterConfig& v = Config().video;
    if (!v.egaInformation) return;
    const bool mono = Monochrome();
    if (bh) *bh = mono ? 1 : 0;
    if (bl) *bl = uint8_t(v.memoryCode & 3);
    if (ch) *ch = 0;
    if (cl) *cl = mono ? 0x0B : 0x09;  // the switches of an enhanced colour or a monochrome display
}

void ReadDisplayCombination(uint8_t* al, uint8_t* bl, uint8_t* bh) {
    const VideoAdapterConfig& v = Config().video;
    if (!v.displayCombination) return;
    if (al) *al = 0x1A;
    if (bl) *bl = v.activeDisplay;
    if (bh) *bh = v.alternateDisplay;
}

}  // namespace platform::bios
