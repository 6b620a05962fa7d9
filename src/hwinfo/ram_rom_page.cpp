#include <cstring>

#include "core/ems_query.h"
#include "hwinfo/memory_queries.h"
#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/bios/bios.h"
#include "platform/board/memory.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {

namespace box = ui::box;
namespace {

constexpr auto MemoryHeader =
    box::Text(box::RuleLeft, box::RuleLine, "Type Of RAM Memory", box::Repeat<5>(box::RuleLine),
              box::Tick, box::RuleLine, "Total Size", box::RuleLine, box::Tick, box::RuleLine,
              "Available", box::RuleLine, box::Tick, box::RuleLine, box::RuleLine, "Notes",
              box::Repeat<21>(box::RuleLine), box::RuleRight);
constexpr auto MemoryRow = box::Text(
    box::Vertical, "                        ", box::ColumnLine, "            ", box::ColumnLine,
    "           ", box::ColumnLine, "                            ", box::Vertical);
constexpr auto MemoryClose =
    box::Text(box::RuleLeft, box::Repeat<24>(box::RuleLine), box::TickUp,
              box::Repeat<12>(box::RuleLine), box::TickUp, box::Repeat<11>(box::RuleLine),
              box::TickUp, box::Repeat<28>(box::RuleLine), box::RuleRight);
constexpr auto RomHeader =
    box::Text(box::RuleLeft, box::RuleLine, "ROM At", box::RuleLine, box::Tick, box::RuleLine,
              "Size", box::RuleLine, box::RuleLine, box::Tick, box::RuleLine, "Function",
              box::Repeat<11>(box::RuleLine), box::Tick, box::RuleLine, "Copyright",
              box::Repeat<19>(box::RuleLine), box::Tick, box::RuleLine, "Date",
              box::Repeat<5>(box::RuleLine), box::RuleRight);
constexpr auto RomRow = box::Text(
    box::Vertical, "        ", box::ColumnLine, "       ", box::ColumnLine, "                    ",
    box::ColumnLine, "                             ", box::ColumnLine, "          ", box::Vertical);
constexpr auto RomClose = box::Text(
    box::RuleLeft, box::Repeat<8>(box::RuleLine), box::TickUp, box::Repeat<7>(box::RuleLine),
    box::TickUp, box::Repeat<20>(box::RuleLine), box::TickUp, box::Repeat<29>(box::RuleLine),
    box::TickUp, box::Repeat<10>(box::RuleLine), box::RuleRight);

uint8_t Text() { return uint8_t(ui::ColourScheme.ScreenText); }

// A full-width row would leave the cursor on the next row; the row's fields go on this one.
void FullRow(const char* row) {
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(row, Text());
    // Keeps the row from before the write and sets the column to 0.
    ui::SetCursorPos(uint16_t(at & 0xFF00));
}

void PrintSize(int column, uint16_t kb) {
    if (kb == NoFigure)
        ui::PrintAtColumn(column, "   --");
    else
        ui::PrintAtColumn(column, "%5u kb", unsigned(kb));
}

// The empty row has to be written first, since it would wipe out the fields. The line moves down
// before drawing, so the cursor must be on the row above.
void MemoryLine(const char* name, uint16_t total, uint16_t available, const char* note) {
    ui::NextLine(0);
    FullRow(MemoryRow);
    ui::PrintAtColumn(2, "%s", name);
    PrintSize(28, total);
    PrintSize(40, available);
    ui::PrintAtColumn(52, "%s", note);
}

// Call this only with expanded memory present: without it the version is left out and the handle
// count is NoFigure, which would print as 65535.
void EmsLine() {
    ui::NextLine(3);
    ui::Print("(*) LIM version ");
    PrintEmsVersion();
    uint16_t handles = EmsHandleCount();
    if (handles == 0)
        ui::Print(". No open LIM handles.");
    else if (handles == 1)
        ui::Print(". One open LIM handle.");
    else
        ui::Print(". %i open LIM handles.", int(handles));
    // The page frame is a segment, and the added 0 turns it into an address: E000h prints as
    // E0000h.
    ui::Print(" First page is at %04X0h.", unsigned(core::EmsPageFrame()));
    ui::NextLine(0);
    FullRow(SeparatorRow);
}

void RomLine(uint16_t segment) {
    // Byte 2 of an option ROM gives its length in 512-byte units: 20h makes 4000h, or 16 KB.
    const uint16_t size = uint16_t(platform::mem::ReadByte(segment, 2) * 512);
    char copyright[300];
    char date[9];
    RomCopyrightText(segment, size, copyright, sizeof copyright);
    RomDateText(segment, size, date);
    ui::NextLine(0);
    FullRow(RomRow);
    ui::PrintAtColumn(2, "%04X0h", unsigned(segment));
    ui::PrintAtColumn(11, "%04Xh", unsigned(size));
    ui::PrintAtColumn(19, "%s", RomFunctionName(segment));
    // The column holds 28 characters. Up to 27 are printed whole; longer text becomes 24 and three
    // dots, again 27.
    if (std::strlen(copyright) <= 27)
        ui::PrintAtColumn(40, "%s", copyright);
    else
        ui::PrintAtColumn(40, "%.24s...", copyright);
    ui::PrintAtColumn(70, "%s", date);
}

}  // namespace

void ShowRamRomConfiguration() {
    ReportScreen("RAM / ROM Configuration", ui::Position(0, 2));
    const ui::ScopedHelpTopic topic("RAMROM");
    FullRow(MemoryHeader);

    MemoryLine("Base Memory", BaseMemoryKb(), ProgramFreeKb(), "Starting At 00000h");
    // Asked once, so that the "(*)" note and the line it refers to appear together.
    const bool ems = core::EmsPresent();
    if (ems)
        MemoryLine("LIM Memory", EmsTotalKb(), EmsFreeKb(), "(*)");
    else
        MemoryLine("LIM Memory", NoFigure, NoFigure, "No LIM Memory");
    MemoryLine("Extended Memory", ExtendedMemoryKb(), NoFigure, "Memory above FFFFFh");
    ui::NextLine(0);
    FullRow(MemoryClose);
    if (ems) EmsLine();
    // Two steps leave one blank row under the memory table.
    ui::NextLine(0);
    ui::NextLine(0);

    const OptionRomList roms = FindOptionRoms();
    if (roms.count > 0) {
        FullRow(RomHeader);
        // The table's closing row, the BIOS lines and their separators take seven rows
        // below the last ROM, and the last must stay above the frame's bottom line: more
        // ROMs than fit are left off the page rather than written over the frame.
        const int headerRow = ui::GetCursorPos() >> 8;
        // With the header on row 8 there is room for 8 ROMs, on rows 9 to 16, and rows 17 to 23
        // take the seven that follow.
        const int room = 16 - headerRow;
        // The list is ascending, so the ROMs at the highest addresses are the ones left off.
        for (int i = 0; i < roms.count && i < room; ++i) RomLine(roms.segments[i]);
        ui::NextLine(0);
        FullRow(RomClose);
        ui::NextLine(0);
    }
    FullRow(SeparatorRow);

    char copyright[300];
    // Searches the last 16 KB below 1 MB, FC000h to FFFFFh.
    RomCopyrightText(0xFC00, 0x4000, copyright, sizeof copyright);
    ui::NextLine(3);
    ui::Print("BIOS ROM is copyrighted by \"");
    // 41 characters and three dots make the same 44 as the longest text printed whole.
    if (std::strlen(copyright) <= 44)
        ui::Print("%s\"", copyright);
    else
        ui::Print("%.41s...\"", copyright);
    char date[9];
    RomDateText(0xFE00, 0x2000, date);
    ui::NextLine(3);
    ui::Print("It is dated \"%s\".", date);
    ui::NextLine(3);
    ui::Print(BasicInRom() ? "There is BASIC in ROM (wow!)." : "There is no BASIC in ROM.");
    ui::NextLine(3);
    ui::Print("The BIOS ROM indicates %s compatibility.",
              ModelName(platform::bios::ReadModelByte()));
    ui::NextLine(0);
    FullRow(SeparatorRow);
    ui::StatusLinePause();
}

}  // namespace hwinfo
