#include <cstdint>

#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/board/memory.h"
#include "platform/board/ports.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {

namespace box = ui::box;
namespace {

using platform::ports::In;
using platform::ports::Out;

struct Adapter {
    uint16_t port;
    bool serial;
};
constexpr Adapter Adapters[7] = {
    {0x3F8, true},  {0x2F8, true},  {0x3E8, true},  {0x2E8, true},
    {0x378, false}, {0x278, false}, {0x3BC, false},
};

const char* const BiosNames[8] = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "LPT4"};

// The name comes from the slot the BIOS put the address in, whatever the kind: the
// search runs on into the equipment word at 0040:0010, which names nothing.
const char* BiosName(uint16_t port) {
    for (int i = 0; i <= 8; ++i)
        if (platform::mem::ReadWord(0x0040, uint16_t(2 * i)) == port)
            return i < 8 ? BiosNames[i] : "Not Assigned";
    return "Not Assigned";
}

void ShowSerialSetting(uint16_t base) {
    // Open the divisor latch just long enough to read it, and leave the line control
    // as we found it for whoever uses the port next.
    const uint8_t lcr = In(uint16_t(base + 3));
    Out(uint16_t(base + 3), uint8_t(lcr | 0x80));
    const uint8_t low = In(base);
    const uint8_t high = In(uint16_t(base + 1));
    Out(uint16_t(base + 3), lcr);
    const uint16_t divisor = uint16_t((high << 8) | low);
    if (divisor == 0) {
        ui::Print("Not Configured");
        return;
    }
    ui::Print("%lu Bps, ", static_cast<unsigned long>(uint32_t(115200) / divisor));
    ui::Print("%i D, ", (lcr & 0x03) + 5);
    if (!(lcr & 0x04))
        ui::Print("1 S, ");
    else if (lcr & 0x03)
        ui::Print("2 S, ");
    else
        ui::Print("1.5 S, ");
    if (!(lcr & 0x08))
        ui::Print("None");
    else if (lcr & 0x10)
        ui::Print("Even");
    else
        ui::Print("Odd");
}

void ShowPrinterStatus(uint16_t base) {
    // The three unused low bits float; only the printer lines count.
    const uint8_t status = uint8_t(In(uint16_t(base + 1)) & 0xF8);
    ui::Print(status == 0xD8 ? "Device Active And Online" : "No Active Device Detected");
}

}  // namespace

void ShowCommunicationAdapters() {
    ReportScreen("Communications Adapter Information", ui::Position(0, 2));
    const ui::ScopedHelpTopic topic("COMMINFO");
    const uint8_t attr = uint8_t(ui::ColourScheme.ScreenText);
    ui::PutString(
        box::Text(box::RuleLeft, box::RuleLine, box::RuleLine, "Adapter Port",
                  box::Repeat<3>(box::RuleLine), box::Tick, box::RuleLine, "BIOS Reports",
                  box::RuleLine, box::Tick, box::RuleLine, "Test Reports", box::RuleLine, box::Tick,
                  box::RuleLine, "Current Setting", box::Repeat<14>(box::RuleLine), box::RuleRight),
        attr);
    // Rows are placed by number: a full-width row leaves the cursor on the next one.
    int row = 3;
    for (const Adapter& a : Adapters) {
        ui::SetCursorPos(0, row);
        ui::PutString(box::Text(box::Vertical, "                 ", box::ColumnLine,
                                "              ", box::ColumnLine, "              ",
                                box::ColumnLine, "                              ", box::Vertical),
                      attr);
        ui::SetCursorPos(0, row++);
        ui::PrintAtColumn(2, a.serial ? "%Xh (serial)" : "%Xh (parallel)", unsigned(a.port));
        ui::PrintAtColumn(20, "%s", BiosName(a.port));
        const uint16_t base = a.port;
        if (In(base) == 0xFF && In(uint16_t(base + 1)) == 0xFF && In(uint16_t(base + 2)) == 0xFF) {
            ui::PrintAtColumn(35, "Inactive");
            ui::PrintAtColumn(50, " -- ");
            continue;
        }
        ui::PrintAtColumn(35, "Active");
        ui::ToColumn(50);
        if (a.serial)
            ShowSerialSetting(base);
        else
            ShowPrinterStatus(base);
    }
    ui::SetCursorPos(0, row);
    ui::PutString(
        box::Text(box::RuleLeft, box::Repeat<17>(box::RuleLine), box::TickUp,
                  box::Repeat<14>(box::RuleLine), box::TickUp, box::Repeat<14>(box::RuleLine),
                  box::TickUp, box::Repeat<30>(box::RuleLine), box::RuleRight),
        attr);
    ui::PressSpaceBox(40, 20);
}

}  // namespace hwinfo
