#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_system.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {

namespace box = ui::box;
namespace {

using platform::mem::ReadByte;
using platform::mem::ReadWord;

constexpr uint8_t MoreBlocks = 0x4D;  // 'M': another block follows
// Rows 3 to 21 hold the blocks, row 22 the closing row and row 23 the prompt or the total. The
// fixed row numbers in the paging code depend on this count.
constexpr int BlocksPerPage = 19;
constexpr int OwnerNameSize = 200;

constexpr auto ClosingRow =
    box::Text(box::RuleLeft, box::Repeat<7>(box::RuleLine), box::TickUp,
              box::Repeat<13>(box::RuleLine), box::TickUp, box::Repeat<8>(box::RuleLine),
              box::TickUp, box::Repeat<47>(box::RuleLine), box::RuleRight);

// Where each DOS version keeps the first MCB's segment in its kernel data (at the
// offset + 2); later versions are found by the search.
int McbTableOffset(int key) {
    switch (key) {
        case 200: return 0x10A;
        case 210:
        case 211: return 0xF6;
        case 300: return 0x128;
        case 301:
        case 302:
        case 303:
        case 310:
        case 311:
        case 320:
        case 321:
        case 330:
        case 331: return 0x22;
        default: return -1;
    }
}

// 0 when there is none.
uint16_t FindFirstMcb(uint8_t major, uint8_t minor) {
    // DOS reports 3.3 as major 3, minor 30, which makes the key 330. A version such as 5.0 gives
    // 500, is not in the table and goes to the search.
    const int offset = McbTableOffset(major * 100 + minor);
    // The far jump DOS keeps at 0000:00C0 (EAh, offset, segment) names its data segment.
    const uint16_t kernel = ReadWord(0, 0x00C3);
    // The table is only a hint: unless the segment it leads to starts with a block signature, the
    // search below decides.
    if (offset >= 0) {
        const uint16_t candidate = ReadWord(kernel, uint16_t(offset + 2));
        if (ReadByte(candidate, 0) == MoreBlocks) return candidate;
    }
    // DOS's own first block, owned by DOS and followed by another: the highest such.
    uint16_t found = 0;
    // Control blocks start on paragraph boundaries, so trying each segment once is enough. The
    // range covers addresses 500h to 20000h, starting above the BIOS data area.
    for (uint32_t s = 0x0050; s <= 0x2000; ++s) {
        const uint16_t seg = uint16_t(s);
        if (ReadByte(seg, 0) != MoreBlocks || ReadWord(seg, 1) != 0x0008) continue;
        // The size leaves out the header's own paragraph, hence the 1: a block at 0900h with size
        // 0100h is followed by one at 0A01h. Requiring a signature there rules out most chance
        // matches.
        const uint16_t next = uint16_t(seg + ReadWord(seg, 3) + 1);
        if (ReadByte(next, 0) == MoreBlocks) found = seg;
    }
    return found;
}

// The program's path name follows its environment: the variables end with an empty
// string, then a count of 1 and the path.
void OwnerName(uint16_t psp, uint8_t major, char* name) {
    // DOS before version 3 stores no path behind the environment, so only the address can be
    // given. A segment with a 0 added is the linear address: 1234h prints as 12340h.
    if (major < 3) {
        std::snprintf(name, OwnerNameSize, "Process Located At %04X0h", unsigned(psp));
    } else {
        // Offset 2Ch of the program segment prefix holds the environment's segment. The
        // environment is a DOS memory block itself, so its control block lies one paragraph lower
        // and its size, times 16, bounds the scan.
        const uint16_t env = ReadWord(psp, 0x2C);
        const uint16_t limit = uint16_t(16 * ReadWord(uint16_t(env - 1), 3));
        bool named = false;
        for (uint16_t i = 0; i < limit; ++i) {
            // Looks at each byte offset for 00 00 01 00: the end of the last variable, the empty
            // string, and the count as a word. After "A=B" the match is at offset 3 and the path
            // starts at 7.
            if (ReadWord(env, i) != 0x0000 || ReadWord(env, uint16_t(i + 2)) != 0x0001) continue;
            int n = 0;
            // Stops at 199 characters to leave room for the terminating zero. Bytes from 80h up
            // become blanks.
            for (uint16_t off = uint16_t(i + 4); n < OwnerNameSize - 1; ++off, ++n) {
                const uint8_t b = ReadByte(env, off);
                if (!b) break;
                name[n] = b >= 0x80 ? ' ' : char(b);
            }
            name[n] = 0;
            // Fewer than three characters are not taken as a path, and the address is shown
            // instead.
            named = n >= 3;
            break;
        }
        if (!named) std::snprintf(name, OwnerNameSize, "Process At %04X0h", unsigned(psp));
    }
    // The resident command interpreter owns INT 2Eh.
    if (psp == ReadWord(0, 0x00BA)) std::snprintf(name, OwnerNameSize, "COMMAND.COM");
}

void ShowOrdinal(uint16_t number) {
    const char* format = "%2ith";
    // Numbers from 10 to 19 keep "th", so 12 gives 12th while 22 gives 22nd.
    if (number / 10 != 1) {
        if (number % 10 == 1) format = "%2ist";
        if (number % 10 == 2) format = "%2ind";
        if (number % 10 == 3) format = "%2ird";
    }
    ui::PrintAtColumn(3, format, int(number));
}

// Owner 8 stands for DOS itself and 0 for a free block; any other value is taken as the segment of
// the owning program's prefix.
void ShowOwner(uint16_t owner, uint8_t major) {
    if (owner == 0x0008) {
        ui::PrintAtColumn(32, "MSDOS.COM");
    } else if (owner == 0) {
        ui::PrintAtColumn(32, "Free Memory");
    } else {
        char name[OwnerNameSize];
        OwnerName(owner, major, name);
        // A long path stops at the frame instead of running over it into the next row.
        char shown[48];
        // At most 46 characters, which leaves room for the period and the terminating zero. From
        // column 32 the text and its period then end in column 78, just inside the frame in column
        // 79.
        const size_t n =
            std::strlen(name) < sizeof shown - 2 ? std::strlen(name) : sizeof shown - 2;
        std::memcpy(shown, name, n);
        shown[n] = '.';
        shown[n + 1] = 0;
        ui::PrintAtColumn(32, "%s", shown);
    }
}

void ClearPageRows() {
    const uint8_t attr = uint8_t(ui::ColourScheme.ScreenText);
    for (int row = 3; row <= 23; ++row) {
        ui::SetCursorPos(0, row);
        ui::PutChar(box::Vertical, attr);
        ui::PutCharRepeated(' ', 78, attr);
        ui::PutChar(box::Vertical, attr);
    }
}

void ShowErrorPage(uint8_t major, uint8_t minor) {
    const uint8_t attr = uint8_t(ui::ColourScheme.ScreenText);
    ui::SetCursorPos(0, 2);
    ui::PutString(SeparatorRow, attr);
    ui::SetCursorPos(2, 3);
    ui::Print("Unable to find first memory control block.");
    ui::SetCursorPos(2, 4);
    ui::Print("There was a thorough search for it, but I really can not locate it!");
    ui::SetCursorPos(2, 5);
    ui::Print("What is this DOS %i.%02i about anyway?", int(major), int(minor));
    ui::SetCursorPos(0, 6);
    ui::PutString(SeparatorRow, attr);
    ui::StatusLinePause();
}

}  // namespace

void ShowMemoryAllocation() {
    ReportScreen("Memory Allocation", ui::Position(0, 2));
    const ui::ScopedHelpTopic topic("MEMORY ALLOCATION");
    uint8_t major = 0, minor = 0;
    platform::dos::GetVersion(&major, &minor);
    uint16_t mcb = FindFirstMcb(major, minor);
    if (!mcb) {
        ShowErrorPage(major, minor);
        return;
    }
    const uint8_t attr = uint8_t(ui::ColourScheme.ScreenText);
    ui::PutString(
        box::Text(box::RuleLeft, box::RuleLine, "Block", box::RuleLine, box::Tick, box::RuleLine,
                  box::RuleLine, "Addresses", box::RuleLine, box::RuleLine, box::Tick,
                  box::RuleLine, "Size", box::Repeat<3>(box::RuleLine), box::Tick, box::RuleLine,
                  "Used By", box::Repeat<39>(box::RuleLine), box::RuleRight),
        attr);
    // Rows are counted here: a full-width row leaves the cursor on the row after it.
    int row = 2;
    uint16_t number = 1;
    uint16_t freeParagraphs = 0;
    int onPage = 0;
    bool end = false;
    do {
        const uint8_t signature = ReadByte(mcb, 0);
        const uint16_t owner = ReadWord(mcb, 1);
        const uint16_t size = ReadWord(mcb, 3);
        if (signature != MoreBlocks) end = true;  // the last block is still listed
        ui::SetCursorPos(0, ++row);
        ui::PutString(box::Text(box::Vertical, "       ", box::ColumnLine, "             ",
                                box::ColumnLine, "        ", box::ColumnLine,
                                "                                               ", box::Vertical),
                      attr);
        ui::SetCursorPos(0, row);
        ShowOrdinal(number);
        ui::PrintAtColumn(10, "%04X0-%04XF", unsigned(mcb), unsigned(uint16_t(mcb + size)));
        ui::PrintAtColumn(24, "%6lu", static_cast<unsigned long>(uint32_t(size) * 16));
        if (owner == 0) freeParagraphs = uint16_t(freeParagraphs + size);
        ShowOwner(owner, major);
        number = uint16_t(number + 1);
        mcb = uint16_t(mcb + size + 1);
        if (!end && ++onPage == BlocksPerPage) {
            onPage = 0;
            ui::SetCursorPos(0, 22);
            ui::PutString(ClosingRow, attr);
            ui::SetCursorPos(2, 23);
            ui::Print("Press Any Key To Display Next Page, ESC To Abort...");
            if (ui::ScanOf(ui::GetKey()) == ui::scan::Esc) {
                end = true;
                // The total replaces the prompt below the closing row.
                ui::SetCursorPos(0, 23);
                ui::PutChar(box::Vertical, attr);
                ui::PutCharRepeated(' ', 78, attr);
                ui::PutChar(box::Vertical, attr);
                row = 21;
            } else {
                ClearPageRows();
                row = 2;
            }
        }
    } while (!end);
    ui::SetCursorPos(0, ++row);
    ui::PutString(ClosingRow, attr);
    ui::SetCursorPos(2, ++row);
    ui::Print("There Is A Total Of %lu Bytes Of Free Memory.",
              static_cast<unsigned long>(uint32_t(freeParagraphs) * 16));
    ui::StatusLinePause();
}

}  // namespace hwinfo
