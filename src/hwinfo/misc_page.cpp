#include "core/cpu_ident.h"
#include "hwinfo/memory_queries.h"
#include "hwinfo/misc_queries.h"
#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/board/memory.h"
#include "platform/chips/mouse.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_country.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {
namespace {

// Indexed by the value of core::DetectProcessor, so the order must follow the processor types in
// core.
const char* const ProcessorFullNames[core::ProcessorTypeCount] = {
    "Intel 8088", "Intel 80186", "Intel 80286", "Intel 80386", "Intel 80486",
    "Intel 8086", "Intel 80188", "NEC V20",     "NEC V30",
};
// The page words CoNone and Co80486 itself before it comes to this table, so the empty entries are
// not meant to be printed.
const char* const CoprocessorFullNames[core::CoprocessorTypeCount] = {"", "8087", "80287", "80387",
                                                                      ""};
// Indexed by the first word of the country record: 0, 1 or 2.
const char* const DateFormatNames[] = {
    "USA Standard HH:MM:SS MM/DD/YY",
    "Europe Standard HH:MM:SS DD/MM/YY",
    "Japan Standard YY/MM/DD HH:MM:SS",
};

void Separator() {
    ui::NextLine(0);
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(SeparatorRow, uint8_t(ui::ColourScheme.ScreenText));
    ui::SetCursorPos(at);  // the row stays the current one
}

// A NUL-terminated text of at most `size` bytes from the country record.
const char* Field(const uint8_t* record, int offset, int size, char* out) {
    // The size includes the terminator, so at most size - 1 characters are copied, and out needs
    // room for size bytes. The currency symbol, with size 5, gives up to four characters and a
    // NUL.
    int n = 0;
    for (; n < size - 1 && record[offset + n]; ++n) out[n] = char(record[offset + n]);
    out[n] = 0;
    return out;
}

void CountryBlock() {
    uint8_t record[platform::dos::CountryInfoSize];
    const uint16_t code = platform::dos::GetCountryInfo(record);
    // DOS answers 2 when it has no data for the country; that value can never be shown.
    if (code == 2) {
        ui::NextLine(2);
        return;
    }
    // Every field is copied into this one buffer, so each must be printed before the next is
    // fetched.
    char text[6];
    ui::NextLine(2);
    ui::Print("Country-dependent information as reported by DOS:");
    ui::NextLine(4);
    ui::Print("The current country code is %u.", unsigned(code));
    // The record is raw bytes with the low byte first, so the word is put together by hand.
    const unsigned format = unsigned(record[0] | (record[1] << 8));
    ui::NextLine(4);
    ui::Print("Date/Time format is %s.", format < 3 ? DateFormatNames[format] : "<unknown>");
    ui::NextLine(4);
    ui::Print("The currency symbol is \"%s\" and it ", Field(record, 0x02, 5, text));
    // Bit 0 of this byte tells whether the symbol follows the amount; the other bits are not
    // looked at.
    ui::Print((record[0x0F] & 1) ? "comes after the currency amount."
                                 : "precedes the currency amount.");
    ui::NextLine(4);
    ui::Print("Other settings are as follows:");
    ui::NextLine(6);
    ui::Print("Thousands separator . . . . \"%s\"", Field(record, 0x07, 2, text));
    ui::NextLine(6);
    ui::Print("Decimal separator . . . . . \"%s\"", Field(record, 0x09, 2, text));
    ui::NextLine(6);
    ui::Print("Date separator  . . . . . . \"%s\"", Field(record, 0x0B, 2, text));
    ui::NextLine(6);
    ui::Print("Time separator  . . . . . . \"%s\"", Field(record, 0x0D, 2, text));
    Separator();
    ui::NextLine(2);
}

}  // namespace

uint16_t DetectMouse() {
    // Vector 33h lies at address CCh, offset word first. It is checked before the driver is
    // called, because a call through an unset vector would run whatever lies at 0000:0000.
    const uint16_t offset = platform::mem::ReadWord(0, 0x33 * 4);
    const uint16_t segment = platform::mem::ReadWord(0, 0x33 * 4 + 2);
    if (offset == 0 && segment == 0) return 0;
    if (platform::mem::ReadByte(segment, offset) == 0xCF) return 0;  // only an IRET there
    uint16_t buttons = 0;
    // The button count is a result of the driver's reset, so asking for it also resets the mouse.
    platform::mouse::Reset(&buttons);
    return buttons;
}

void ShowMiscellaneousInfo() {
    ReportScreen("Miscellaneous System Information", ui::Position(0, 2));
    const ui::ScopedHelpTopic topic("MISCELLANEOUS");
    // The first rule goes on the row where ReportScreen left the cursor; Separator would move down
    // a row first.
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(SeparatorRow, uint8_t(ui::ColourScheme.ScreenText));
    ui::SetCursorPos(at);

    const uint16_t cpu = core::DetectProcessor();
    ui::NextLine(2);
    ui::Print("The central processing unit is %s.",
              cpu < core::ProcessorTypeCount ? ProcessorFullNames[cpu] : "<unknown>");
    const uint16_t co = core::DetectCoprocessor();
    ui::NextLine(2);
    if (co == core::CoNone)
        ui::Print("There is no math coprocessor.");
    else if (co == core::Co80486)
        ui::Print("On the 486 there is a math coprocessor built-in.");
    else
        ui::Print("There is also a %s math coprocessor installed.",
                  co < core::CoprocessorTypeCount ? CoprocessorFullNames[co] : "<unknown>");
    Separator();

    uint8_t major = 0, minor = 0;
    platform::dos::GetVersion(&major, &minor);
    ui::NextLine(2);
    ui::Print("The DOS version is %i.%i.", int(major), int(minor));
    ui::NextLine(2);
    ui::Print("%u kb of memory taken up by DOS and device drivers and resident utilities.",
              unsigned(uint16_t(BaseMemoryKb() - ProgramFreeKb())));
    Separator();

    ui::NextLine(2);
    // The make is judged from the number of buttons alone. 0 also covers a driver that is loaded
    // but reports no buttons.
    switch (DetectMouse()) {
        case 0: ui::Print("No Mouse Attached."); break;
        case 2: ui::Print("A Microsoft Mouse Is Attached."); break;
        case 3: ui::Print("A Mouse Systems Mouse Is Attached."); break;
        default: ui::Print("Mouse Of Unidentifiable Type Is Attached."); break;
    }
    Separator();
    CountryBlock();

    ui::StatusLinePause();
}

}  // namespace hwinfo
