#include "platform/bios/rom_images.h"

#include <algorithm>

#include "platform/bios/bios.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"

namespace platform::rom {
namespace {

constexpr uint16_t TextOffset = 0x0020;  // behind the header and the entry jump

}  // namespace

void BuildOptionRom(const OptionRomImage& image) {
    const uint32_t base = uint32_t(image.segment) << 4;
    const uint32_t size = std::max<uint32_t>(uint32_t(image.sizeBlocks) * 512, 512);
    for (uint32_t i = 0; i < size; ++i) mem::Poke(base + i, 0xFF);  // unprogrammed EPROM cells
    mem::Poke(base + 0, 0x55);
    mem::Poke(base + 1, 0xAA);
    mem::Poke(base + 2, image.sizeBlocks);
    // The BIOS calls offset 3 at boot: a near jump to a RETF behind the text.
    const uint32_t room = size - 11 - TextOffset - 2;
    const uint32_t textLength = std::min<uint32_t>(uint32_t(image.text.size()), room);
    const uint16_t retf = uint16_t(TextOffset + textLength + 1);
    mem::Poke(base + 3, 0xE9);
    mem::Poke(base + 4, uint8_t(retf - 6));
    mem::Poke(base + 5, uint8_t((retf - 6) >> 8));
    mem::PokeBlock(base + TextOffset, image.text.data(), textLength);
    mem::Poke(base + TextOffset + textLength, 0);
    mem::Poke(base + retf, 0xCB);
    if (!image.date.empty())
        mem::PokeBlock(base + size - 11, image.date.data(), std::min<size_t>(image.date.size(), 8));
    // The last byte makes the sum of all bytes 0, which the BIOS checks before the call.
    uint8_t sum = 0;
    for (uint32_t i = 0; i + 1 < size; ++i)
        sum = uint8_t(sum + mem::Base()[(base + i) & (mem::Size - 1)]);
    mem::Poke(base + size - 1, uint8_t(-sum));
    mem::SetRom(base, size, true);
}

void Boot(const MachineConfig& c) {
    const RomConfig& r = c.rom;
    const uint32_t system = uint32_t(bios::RomSegment) << 4;
    const size_t n = std::min<size_t>(r.systemCopyright.size(), SystemCopyrightRoom - 1);
    mem::PokeBlock(system + SystemCopyrightOffset, r.systemCopyright.data(), n);
    mem::Poke(system + SystemCopyrightOffset + n, 0);

    if (r.basicInRom) {
        const uint32_t basic = uint32_t(BasicSegment) << 4;
        mem::Poke(basic, 0xE9);  // BASIC's cold start, as INT 18h reaches it
        mem::SetRom(basic, 0x8000, true);
        SetInterruptVector(0x18, BasicSegment, 0x0000);
    }
    if (r.videoBios)
        BuildOptionRom({VideoBiosSegment, r.videoSizeBlocks, r.videoCopyright, r.videoDate});
    for (const OptionRomImage& image : r.optionRoms) BuildOptionRom(image);
}

}  // namespace platform::rom
