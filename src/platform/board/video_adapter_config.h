#pragma once
// Configuration of the model PC: video adapter and its BIOS answers.
#include <cstdint>

namespace platform {

struct VideoAdapterConfig {
    // INT 10h 1Ah, read display combination: only a VGA BIOS supports it.
    bool displayCombination = true;
    uint8_t activeDisplay = 0x08;     // 07h VGA with monochrome display, 08h with colour
    uint8_t alternateDisplay = 0x00;  // none
    // INT 10h 12h BL = 10h, EGA information: answered by an EGA or VGA BIOS.
    bool egaInformation = true;
    uint8_t memoryCode = 3;  // 0 64 KB, 1 128 KB, 2 192 KB, 3 256 KB (also 0040:0087 bits 5-6)
    // The monochrome status port 3BAh: bit 7 follows vertical retrace on a Hercules card.
    enum : uint8_t { NoMonochromeCard, MonochromeDisplayAdapter, HerculesCard };
    uint8_t monochromeCard = NoMonochromeCard;
};

}  // namespace platform
