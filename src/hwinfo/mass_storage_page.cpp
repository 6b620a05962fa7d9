#include <algorithm>

#include "core/run_state.h"
#include "hwinfo/disk_queries.h"
#include "hwinfo/memory_queries.h"
#include "hwinfo/pages.h"
#include "hwinfo/report_frame.h"
#include "platform/bios/bios_equipment.h"
#include "platform/board/machine.h"
#include "platform/chips/fixed_disk.h"
#include "platform/dos/dos_disk.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace hwinfo {

namespace box = ui::box;
namespace {

constexpr auto LogicalHeader = box::Text(
    box::RuleLeft, box::RuleLine, "Drive", box::RuleLine, box::Tick, box::RuleLine, box::RuleLine,
    "Sector size", box::RuleLine, box::RuleLine, box::Tick, box::RuleLine, box::RuleLine,
    "Cluster size", box::RuleLine, box::RuleLine, box::Tick, box::RuleLine, box::RuleLine,
    "Total capacity", box::RuleLine, box::RuleLine, box::Tick, box::RuleLine, box::RuleLine,
    "Free capacity", box::Repeat<3>(box::RuleLine), box::RuleRight);
constexpr auto LogicalRow =
    box::Text(box::Vertical, "  %c:   ", box::ColumnLine, " %7u bytes ", box::ColumnLine,
              "  %4u sectors  ", box::ColumnLine, " %10lu bytes ", box::ColumnLine, " %10lu bytes");
constexpr auto LogicalClose = box::Text(
    box::RuleLeft, box::Repeat<7>(box::RuleLine), box::TickUp, box::Repeat<15>(box::RuleLine),
    box::TickUp, box::Repeat<16>(box::RuleLine), box::TickUp, box::Repeat<18>(box::RuleLine),
    box::TickUp, box::Repeat<18>(box::RuleLine), box::RuleRight);
constexpr auto PhysicalHeader =
    box::Text(box::RuleLeft, box::RuleLine, "Drive", box::RuleLine, box::Tick, box::RuleLine,
              "Sectors/Track", box::RuleLine, box::Tick, box::RuleLine, "Tracks", box::RuleLine,
              box::Tick, box::RuleLine, "Heads", box::RuleLine, box::Tick, box::RuleLine,
              "Rev Speed", box::RuleLine, box::Tick, box::RuleLine, "Interleave", box::RuleLine,
              box::Tick, box::RuleLine, "Disk Type#", box::RuleLine, box::RuleRight);
constexpr auto PhysicalRow =
    box::Text(box::Vertical, "       ", box::ColumnLine, "               ", box::ColumnLine,
              "        ", box::ColumnLine, "       ", box::ColumnLine, "           ",
              box::ColumnLine, "            ", box::ColumnLine, "            ", box::Vertical);
constexpr auto PhysicalClose = box::Text(
    box::RuleLeft, box::Repeat<7>(box::RuleLine), box::TickUp, box::Repeat<15>(box::RuleLine),
    box::TickUp, box::Repeat<8>(box::RuleLine), box::TickUp, box::Repeat<7>(box::RuleLine),
    box::TickUp, box::Repeat<11>(box::RuleLine), box::TickUp, box::Repeat<12>(box::RuleLine),
    box::TickUp, box::Repeat<12>(box::RuleLine), box::RuleRight);
constexpr auto DisketteHeader =
    box::Text(box::RuleLeft, box::RuleLine, "Drive", box::RuleLine, box::Tick, box::RuleLine,
              "Description", box::Repeat<22>(box::RuleLine), box::Tick, box::RuleLine, "Size",
              box::Repeat<6>(box::RuleLine), box::Tick, "Tracks", box::Tick, box::RuleLine,
              "Capacity", box::Repeat<7>(box::RuleLine), box::RuleRight);
constexpr auto DisketteClose = box::Text(
    box::RuleLeft, box::Repeat<7>(box::RuleLine), box::TickUp, box::Repeat<34>(box::RuleLine),
    box::TickUp, box::Repeat<11>(box::RuleLine), box::TickUp, box::Repeat<6>(box::RuleLine),
    box::TickUp, box::Repeat<16>(box::RuleLine), box::RuleRight);

struct DisketteType {
    const char* description;
    const char* size;
    uint16_t tracks;
    uint32_t capacityKb;
};
// Indexed by a four-bit CMOS drive type, so all 16 entries must exist; the dashed ones keep an
// unlisted type from reading past the table.
const DisketteType DisketteTypes[16] = {
    {"No Drive", "--", 0, 0},
    {"Double Sided (48 TPI)", "5.25 inch", 40, 360},
    {"High Capacity (96 TPI)", "5.25 inch", 80, 1200},
    {"High Capacity (135 TPI)", "3.5  inch", 80, 720},
    {"High Capacity (135 TPI)", "3.5  inch", 80, 1440},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
    {"--", "--", 0, 0},
};

// The last row above the status line; no table may reach into row 24.
constexpr int LastRow = 23;

uint8_t Text() { return uint8_t(ui::ColourScheme.ScreenText); }

// A full-width row from column 0 of the next row; the cursor stays on that row.
void NextFullRow(const char* row) {
    // Writing 80 columns moves the cursor down a row. Putting it back at the start of this row
    // lets the next NextLine go down by exactly one, and lets callers read the row number from the
    // cursor.
    ui::NextLine(0);
    const uint16_t at = ui::GetCursorPos();
    ui::PutString(row, Text());
    ui::SetCursorPos(at);
}

void Configuration() {
    const uint16_t disks = core::MachineFacts().FixedDiskCount;
    const uint16_t diskettes = core::MachineFacts().DisketteDriveCount;
    ui::Print("Configuration: ");
    if (disks == 0)
        ui::Print("No fixed disk ");
    else if (disks == 1)
        ui::Print("One fixed disk ");
    else
        ui::Print("%i fixed disks ", int(disks));
    if (diskettes == 1)
        ui::Print("and one diskette drive.");
    else if (diskettes == 2)
        ui::Print("and two diskette drives.");
    else
        ui::Print("and %i diskette drives.", int(diskettes));
}

bool DisketteTableShown() {
    return core::IsAtClass() && core::MachineFacts().DisketteDriveCount > 0;
}
int DisketteRows() { return std::min<int>(core::MachineFacts().DisketteDriveCount, 2); }

// Where the program's test image stands in for a disk, the row below the tables says so,
// from column 2 to the frame.
std::string TestImageNote() { return platform::disk::TestImageNote(77); }

// How many logical drives fit above the status line with the tables that follow them.
int LogicalRowsThatFit() {
    int after = int(core::MachineFacts().FixedDiskCount) + 3;  // heading, header, rows, closing row
    if (DisketteTableShown()) after += DisketteRows() + 3;
    if (!TestImageNote().empty()) ++after;
    const int closingRow = (ui::GetCursorPos() >> 8) + 2;  // heading, header, then the drives
    return std::max(0, LastRow - after - closingRow);
}

bool ValidDrive(uint8_t drive) {
    // DOS returns FFFFh as sectors per cluster for a drive it does not know. Drives are numbered
    // from 1 for A:.
    return platform::dos::GetFreeSpace(drive).sectorsPerCluster != 0xFFFF;
}

// Behind the heading, the drives from `drive` on that had no room on the page, if any.
void LeftOut(uint16_t headingEnd, uint8_t drive) {
    // Ends one past the last valid drive, which is why the second letter below subtracts 2. With
    // drive 12 and last 15 the text reads L: to N:.
    uint8_t last = drive;
    while (last <= 26 && ValidDrive(last)) ++last;
    if (last == drive) return;
    // The text goes back up to the heading, so the cursor is saved for the closing row that the
    // caller draws next.
    ui::PushCursor();
    ui::SetCursorPos(headingEnd);
    if (last - 1 == drive)
        ui::Print(" - %c: not shown, no room", 'A' - 1 + drive);
    else
        ui::Print(" - %c: to %c: not shown, no room", 'A' - 1 + drive, 'A' - 2 + last);
    ui::PopCursor();
}

void LogicalDrives() {
    ui::ToColumn(2);
    ui::Print("TECHNICAL INFORMATION ON LOGICAL DRIVES");
    const uint16_t headingEnd = ui::GetCursorPos();
    const int fit = LogicalRowsThatFit();
    NextFullRow(LogicalHeader);
    // Drive C: first, unless the equipment word counts four diskette drives.
    const uint16_t bits = (core::MachineFacts().EquipmentWord >> 6) & 3;
    uint8_t drive = bits <= 2 ? 3 : uint8_t(bits + 3);
    for (int shown = 0; drive <= 26; ++shown, ++drive) {
        if (shown == fit) {
            LeftOut(headingEnd, drive);
            break;
        }
        const platform::dos::DiskSpace s = platform::dos::GetFreeSpace(drive);
        if (s.sectorsPerCluster == 0xFFFF) break;
        const uint16_t clusterBytes = uint16_t(s.bytesPerSector * s.sectorsPerCluster);
        ui::NextLine(0);
        ui::Print(LogicalRow, 'A' - 1 + drive, unsigned(s.bytesPerSector),
                  unsigned(s.sectorsPerCluster),
                  (unsigned long)(uint32_t(clusterBytes) * s.totalClusters),
                  (unsigned long)(uint32_t(clusterBytes) * s.freeClusters));
    }
    NextFullRow(LogicalClose);
    ui::NextLine(0);
}

void Blinking(int column, const char* text) {
    ui::ToColumn(column);
    ui::PutString(text, ui::Blinking(ui::ColourScheme.ScreenText));
    platform::ShowScreen(true);  // the user sees what is being measured
}

// Fills the row the cursor is on; PhysicalDisks has already drawn its frame and set the cursor
// there.
void PhysicalRowFields(int drive) {
    const uint8_t bios = uint8_t(0x80 + drive);
    ui::PrintAtColumn(4, "%i", drive);
    const auto sectors = platform::bios::GetDriveParameters(bios);
    ui::PrintAtColumn(10, "%5u sectors", unsigned(sectors.cx & 0x3F));
    const auto p = platform::bios::GetDriveParameters(bios);
    // CX packs the highest cylinder number: CH has the low eight bits, bits 6 and 7 of CL the top
    // two, and the low six bits of CL are the sector count. CX = 3251h gives 256 + 50 + 1 = 307
    // tracks and 17 sectors. The 1 is added because cylinders, like heads, count from 0.
    ui::PrintAtColumn(27, "%i", int(((p.cx & 0xC0) << 2) + (p.cx >> 8) + 1));
    ui::PrintAtColumn(37, "%i", int(p.maxHead) + 1);
    Blinking(43, "Testing..");
    // RotationSpeed turns interrupts off while it times ten revolutions, so the label has to be on
    // the screen before the call. Both results are padded to ten characters, enough to wipe the
    // nine of the label.
    const int16_t rpm = RotationSpeed(drive);
    if (rpm == -1)
        ui::PrintAtColumn(43, "    --    ");
    else
        ui::PrintAtColumn(43, "%5i rpm ", int(rpm));
    Blinking(55, "Testing ...");
    // Five verifies of a track, averaged. The results are eleven characters wide to cover the
    // label, so new wording must not be shorter.
    const int16_t interleave = Interleave(drive);
    if (interleave == -1)
        ui::PrintAtColumn(55, "    --     ");
    else
        ui::PrintAtColumn(55, "  %3i:1    ", int(interleave));
    // DiskType gives -1 for a third or later disk and for machines below AT class, so such disks
    // show dashes even when the BIOS reports their geometry.
    const int16_t type = DiskType(drive);
    if (type == -1)
        ui::PrintAtColumn(74, "--");
    else
        ui::PrintAtColumn(74, "%i", int(type));
    platform::ShowScreen(true);
}

void PhysicalDisks() {
    const int disks = core::MachineFacts().FixedDiskCount;
    ui::ToColumn(2);
    ui::Print("TECHNICAL INFORMATION ON PHYSICAL FIXED DISK DRIVES");
    NextFullRow(PhysicalHeader);
    const int firstRow = (ui::GetCursorPos() >> 8) + 1;
    for (int d = 0; d < disks; ++d) NextFullRow(PhysicalRow);
    NextFullRow(PhysicalClose);
    const int after = ui::GetCursorPos() >> 8;
    for (int d = 0; d < disks; ++d) {
        ui::SetCursorPos(0, firstRow + d);
        PhysicalRowFields(d);
    }
    ui::SetCursorPos(2, after + 1);
}

void Diskettes() {
    ui::Print("TECHNICAL INFORMATION ON DISKETTE DRIVES");
    NextFullRow(DisketteHeader);
    const uint8_t types = ReadCmos(0x10);
    for (int d = 0; d < DisketteRows(); ++d) {
        const DisketteType& t = DisketteTypes[d == 0 ? types >> 4 : types & 0x0F];
        ui::NextLine(0);
        ui::Print(box::Text(box::Vertical, " %3u   ", box::ColumnLine, " "), unsigned(d));
        ui::Print(box::Text("%-32s ", box::ColumnLine, " "), t.description);
        ui::Print(box::Text("%9s ", box::ColumnLine, " "), t.size);
        ui::Print(box::Text("%4u ", box::ColumnLine, " "), unsigned(t.tracks));
        ui::Print(box::Text("%7lu kbytes ", box::Vertical), (unsigned long)t.capacityKb);
    }
    NextFullRow(DisketteClose);
}

}  // namespace

void ShowMassStorage() {
    ReportScreen("Disk and Diskette Drive Setup", ui::Position(2, 2));
    const ui::ScopedHelpTopic topic("MASSMEMORY");
    Configuration();
    ui::SetCursorPos(2, 4);
    if (core::MachineFacts().FixedDiskCount != 0) {
        LogicalDrives();
        PhysicalDisks();
    }
    if (DisketteTableShown()) Diskettes();
    if (const std::string note = TestImageNote(); !note.empty()) {
        if (DisketteTableShown()) ui::NextLine(2);
        ui::Print("%s", note.c_str());
    }
    ui::StatusLinePause();
}

}  // namespace hwinfo
