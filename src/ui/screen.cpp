#include "ui/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/bios/bios.h"
#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"
#include "platform/dos/dos.h"

namespace ui {

uint16_t ScreenSegment = 0xB800;
uint16_t ScreenColumns = 80;
uint16_t ScreenRows = 25;
uint16_t VideoPage = 0;
ColourSchemeRoles ColourScheme = ColourDefaults;

namespace {
constexpr int CursorStackSize = 100;
uint16_t CursorStack[CursorStackSize];
int CursorCount = 0;
bool ShapeSaved = false;
uint16_t SavedCursorShape = 0;
// One row of 80 cells, two bytes each.
uint8_t StatusLineStore[160];
uint16_t WholeScreenBlock = 0;  // DOS segment of the whole-screen store; 0 = none

// VideoPage holds the page number in its high byte; the BIOS calls take it as a plain byte.
uint8_t Page() { return uint8_t(VideoPage >> 8); }

// Offset of the cell under the cursor in the screen buffer.
uint16_t CursorOffset() {
    uint16_t pos = GetCursorPos();
    // The cursor word has the row in its high byte and the column in its low byte. 0x0205, row 2
    // and column 5, gives (2 x 80 + 5) x 2 = 330 on an 80-column screen.
    return uint16_t(((pos >> 8) * ScreenColumns + (pos & 0xFF)) * 2);
}

void Advance(int cells) {
    // The cursor word simply grows by the cells written: after a full row it stands at
    // column 80 of the same row, so the next NextLine goes to the row below, and output
    // from there still lands in the cells that follow in the buffer.
    platform::bios::SetCursorPos(Page(), uint16_t(GetCursorPos() + cells));
}

void Write(uint16_t offset, uint8_t ch, uint8_t attr) {
    platform::mem::WriteByte(ScreenSegment, offset, ch);
    // A cell is two bytes, the character first and its attribute after it.
    platform::mem::WriteByte(ScreenSegment, uint16_t(offset + 1), attr);
}

void VFormat(uint8_t attr, const char* format, va_list ap) {
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, format, ap);  // longer output is cut at 255
    PutString(buffer, attr);
}
}  // namespace

void ResetScreenState() {
    ScreenSegment = 0xB800;
    ScreenColumns = 80;
    ScreenRows = 25;
    VideoPage = 0;
    ColourScheme = ColourDefaults;
    CursorCount = 0;
    ShapeSaved = false;
    SavedCursorShape = 0;
    std::memset(StatusLineStore, 0, sizeof StatusLineStore);
    WholeScreenBlock = 0;
}

void SetVideoMode(uint8_t mode) { platform::bios::SetVideoMode(mode); }

void InitScreen() {
    ScreenSegment = 0xB800;
    uint8_t mode = 0, columns = 0;
    platform::bios::GetVideoMode(&mode, &columns, nullptr);
    uint8_t started = mode;
    // Modes 2, 3 and 7, the 80-column text modes, stay as they are; whatever else is found is
    // switched to mode 3.
    if (mode < 2 || mode > 7 || mode == 4 || mode == 5 || mode == 6) {
        SetVideoMode(3);
        ScreenColumns = 80;
    } else {
        ScreenColumns = columns;
    }
    // The monochrome text mode 7 has its buffer at B000, the colour text modes at B800.
    if (started == 7) ScreenSegment = 0xB000;
    // Modes 2 and 7 get attributes without colours: 0x07 is light on black, 0x70 black on light.
    if (started == 7 || started == 2) {
        ColourScheme.WindowText = 0x07;
        ColourScheme.WindowFrame = 0x07;
        ColourScheme.ScreenText = 0x70;
        ColourScheme.TableRowDim = 0x70;
        ColourScheme.TableRowBright = 0x70;
        ColourScheme.HelpColour = 0x07;
    }
    platform::bios::SelectPage(0);
    VideoPage = 0;
    ScreenRows = 25;
}

uint16_t GetCursorPos() {
    // The BIOS data area keeps one cursor word of two bytes for each page, so page 1 is found 2
    // bytes after page 0.
    return platform::bda::GetWord(uint16_t(platform::bda::CursorPos0 + 2 * Page()));
}

void SetCursorPos(uint16_t position) {
    // A position off the 80 x 25 screen is ignored and the cursor stays where it was. Advance
    // calls the BIOS directly and so passes by this check, which is how the cursor can stand at
    // column 80 after a full row.
    if ((position >> 8) >= 25 || (position & 0xFF) >= 80) return;
    platform::bios::SetCursorPos(Page(), position);
}

void PushCursor() {
    if (CursorCount < CursorStackSize) CursorStack[CursorCount++] = GetCursorPos();
}

void PopCursor() {
    if (CursorCount > 0) SetCursorPos(CursorStack[--CursorCount]);
}

int CursorDepth() { return CursorCount; }

void ToColumn(int column) {
    uint16_t pos = 0;
    platform::bios::GetCursorPos(Page(), &pos, nullptr);
    if (column < 0 || column > 255) return;
    // The mask keeps the row and replaces the column.
    SetCursorPos(uint16_t((pos & 0xFF00) | column));
}

void NextLine(int column) {
    uint16_t pos = 0;
    platform::bios::GetCursorPos(Page(), &pos, nullptr);
    if (column < 0 || column > 255) return;
    // Adding 0x100 moves one row down. From 0x0450, row 4 and column 80, NextLine(5) gives 0x0505,
    // row 5 and column 5. From row 24 the result is row 25, which SetCursorPos ignores, so nothing
    // scrolls.
    SetCursorPos(uint16_t((pos & 0xFF00) + 0x100 + column));
}

void HideCursor() {
    // The shape is read on the first call alone; a second HideCursor would otherwise save the
    // hidden shape as the one to restore.
    if (!ShapeSaved) {
        uint16_t shape = 0;
        platform::bios::GetCursorPos(Page(), nullptr, &shape);
        SavedCursorShape = shape;
        ShapeSaved = true;
    }
    // Bit 5 of the start line, the high byte, turns the cursor off.
    platform::bios::SetCursorShape(0x2000);
}

void RestoreCursorShape() { platform::bios::SetCursorShape(SavedCursorShape); }

void PutChar(uint8_t ch, uint8_t attr) {
    Write(CursorOffset(), ch, attr);
    Advance(1);
}

void PutCharRepeated(uint8_t ch, int count, uint8_t attr) {
    if (count <= 0) return;
    uint16_t off = CursorOffset();
    for (int i = 0; i < count; ++i) Write(uint16_t(off + 2 * i), ch, attr);
    // The cursor has not moved during the loop, so the cells are addressed from the one offset
    // taken before it.
    Advance(count);
}

void PutString(const char* text, uint8_t attr) {
    int n = int(std::strlen(text));
    if (n == 0) return;
    uint16_t off = CursorOffset();
    for (int i = 0; i < n; ++i) Write(uint16_t(off + 2 * i), uint8_t(text[i]), attr);
    Advance(n);
}

void PrintAttr(uint8_t attr, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    VFormat(attr, format, ap);
    va_end(ap);
}

void Print(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    VFormat(uint8_t(ColourScheme.ScreenText), format, ap);
    va_end(ap);
}

void PrintAtColumn(int column, const char* format, ...) {
    ToColumn(column);
    va_list ap;
    va_start(ap, format);
    VFormat(uint8_t(ColourScheme.ScreenText), format, ap);
    va_end(ap);
}

// The cell comes back with the character in its low byte and the attribute in its high byte.
uint16_t ReadCell() { return platform::bios::ReadCell(Page()); }

void ClearRegion(int left, int top, int right, int bottom, uint8_t attr) {
    // A scroll by 0 lines makes the BIOS blank the whole rectangle, with both corners included,
    // and give the blanks this attribute.
    platform::bios::ScrollDown(0, attr, uint8_t(top), uint8_t(left), uint8_t(bottom),
                               uint8_t(right));
}

void ClearScreen(uint8_t attr) { ClearRegion(0, 0, 79, 24, attr); }

void SaveStatusLine() {
    // 3840 is 24 x 160, the start of row 24 on an 80-column screen.
    platform::mem::CopyOut(ScreenSegment, 3840, StatusLineStore, sizeof StatusLineStore);
}

void RestoreStatusLine() {
    platform::mem::CopyIn(ScreenSegment, 3840, StatusLineStore, sizeof StatusLineStore);
}

void SaveScreen() {
    uint16_t bytes = uint16_t(ScreenColumns * 2 * ScreenRows);
    uint16_t seg = 0;
    // DOS hands out memory in paragraphs of 16 bytes: 80 x 25 cells take 4000 bytes, which is
    // exactly 250 paragraphs.
    if (platform::dos::Allocate(uint16_t(bytes / 16), &seg) != 0) {
        // Without memory there is no copy, and the 0 makes the later RestoreScreen do nothing.
        WholeScreenBlock = 0;
        return;
    }
    WholeScreenBlock = seg;
    for (uint16_t i = 0; i < bytes; ++i)
        platform::mem::WriteByte(seg, i, platform::mem::ReadByte(ScreenSegment, i));
}

void RestoreScreen() {
    if (!WholeScreenBlock) return;
    uint16_t bytes = uint16_t(ScreenColumns * 2 * ScreenRows);
    for (uint16_t i = 0; i < bytes; ++i)
        platform::mem::WriteByte(ScreenSegment, i, platform::mem::ReadByte(WholeScreenBlock, i));
    platform::dos::Free(WholeScreenBlock);
    // The block is gone once freed; clearing the segment keeps a second RestoreScreen from reading
    // it or freeing it again.
    WholeScreenBlock = 0;
    platform::ShowScreen(true);
}

}  // namespace ui
