#pragma once
// Configuration of the model PC: ROM images: system ROM texts, video BIOS, option ROMs.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A ROM in the upper memory area: signature 55h AAh, size byte in 512-byte blocks,
// an entry jump, its copyright text, and a release date 11 bytes before its end.
struct OptionRomImage {
    uint16_t segment = 0xC800;
    uint8_t sizeBlocks = 0x10;  // 8 KB; 80h is 64 KB
    std::string text;           // stored as it stands, e.g. "Copyright 1989 ..."
    std::string date;           // eight characters, or empty for none
};

struct RomConfig {
    // The system ROM's copyright notice (F000:E000); the release date is MachineConfig::romDate.
    std::string systemCopyright = "COPYRIGHT (C) 1985 ZEMTOVA MODEL PC BIOS";
    bool basicInRom = false;  // cassette BASIC at F600:0000, reached through INT 18h
    // The video BIOS at C000h, as a VGA has it.
    bool videoBios = true;
    uint8_t videoSizeBlocks = 0x40;  // 32 KB
    std::string videoCopyright = "Copyright (C) 1990 Zemtova Model VGA BIOS";
    std::string videoDate = "03/12/90";
    std::vector<OptionRomImage> optionRoms;  // other adapters' ROMs
};

}  // namespace platform
