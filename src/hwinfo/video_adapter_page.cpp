#include <cstring>

#include "hwinfo/memory_queries.h"
#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "hwinfo/video_queries.h"
#include "platform/bios/bios.h"
#include "platform/bios/bios_video_info.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/board/ports.h"
#include "platform/chips/mono_status.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {

const char VideoAdapterNames[6][28] = {
    "Monochrome VGA",
    "Color VGA",
    "Enchanced Graphics Adapter",
    "Color Graphics Adapter",
    "Hercules Monochrome Adapter",
    "Monocrome Display Adapter",
};

// The order of the tests matters: a VGA also answers the EGA call, and a colour EGA would pass the
// equipment test for a CGA, so the newer cards have to be ruled out first.
VideoAdapter DetectVideoAdapter() {
    uint8_t al = 0x00, bl = 0, bh = 0;
    platform::bios::ReadDisplayCombination(&al, &bl, &bh);
    // A BIOS that knows the call returns 1Ah in AL. AL starts as 0, so BL is believed only after a
    // real answer.
    if (al == 0x1A && bl == 0x07) return MonochromeVga;
    if (al == 0x1A && bl == 0x08) return ColourVga;
    // BL goes in as 10h, and a BIOS without the EGA call leaves it so; any other value means that
    // an EGA BIOS answered.
    uint8_t ebh = 0, ebl = 0x10, ech = 0, ecl = 0;
    platform::bios::GetEgaInformation(&ebh, &ebl, &ech, &ecl);
    if (ebl != 0x10) return EnhancedGraphics;
    // Equipment bits 4 and 5 both set mean a monochrome display; any other setting is taken as
    // colour.
    if ((platform::bios::EquipmentList() & 0x30) != 0x30) return ColourGraphics;
    // Only the Hercules card shows vertical retrace in bit 7 of the status port.
    for (int i = 0; i < 4096; ++i)
        if (platform::ports::In(platform::monostatus::Port) & 0x80) return HerculesMonochrome;
    return MonochromeDisplay;
}

namespace {

void Separator() {
    ui::NextLine(0);
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(SeparatorRow, uint8_t(ui::ColourScheme.ScreenText));
    ui::SetCursorPos(at);
}

}  // namespace

void ShowVideoAdapterInfo() {
    ReportScreen("Video Adapter Information", ui::Position(0, 2));
    const ui::ScopedHelpTopic topic("CRT ADAPTER");
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(SeparatorRow, uint8_t(ui::ColourScheme.ScreenText));
    ui::SetCursorPos(at);

    ui::NextLine(3);
    ui::Print("Video interface card is a %s", VideoAdapterNames[DetectVideoAdapter()]);
    const VideoAdapter again = DetectVideoAdapter();
    if (again == MonochromeVga || again == ColourVga || again == EnhancedGraphics) {
        // Bits 5 and 6 count the memory in 64 KB steps, less one: 0 gives 64 and 3 gives 256.
        const unsigned bits =
            (platform::mem::ReadByte(platform::bda::Segment, platform::bda::EgaInfo) >> 5) & 3;
        ui::Print(" with %i kilobytes RAM.", int((bits + 1) * 64));
    } else {
        ui::Print(".");
    }
    Separator();

    bool videoBios = false;
    const OptionRomList roms = FindOptionRoms();
    for (uint16_t i = 0; i < roms.count; ++i) videoBios = videoBios || roms.segments[i] == 0xC000;
    if (videoBios) {
        const uint16_t size = uint16_t(platform::mem::ReadByte(0xC000, 2) * 512);
        // Holds 79 characters, more than the 52 that fit on the line, so the length test below can
        // still tell when text was cut.
        char copyright[80];
        RomCopyrightText(0xC000, size, copyright, sizeof copyright);
        ui::NextLine(3);
        ui::Print("Video BIOS is located at address C0000h.");
        ui::NextLine(3);
        ui::Print("The size of the ROM is %04Xh bytes.", unsigned(size));
        ui::NextLine(3);
        ui::Print("It is copyrighted by \"");
        if (std::strlen(copyright) <= 52)
            ui::Print("%s", copyright);
        else
            ui::Print("%.49s...", copyright);
        ui::Print("\"");
        Separator();
    } else {
        // Leaves an empty row in place of the ROM lines.
        ui::NextLine(0);
        Separator();
    }
    ui::PressSpaceBox(40, 20);
}

}  // namespace hwinfo
