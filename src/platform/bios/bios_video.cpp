#include "platform/bios/bios_video.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "platform/board/memory.h"

namespace platform::bios {
namespace {

// The BIOS data area and the text buffer are read straight from memory (they lie where
// no wrap-around reaches), and the data area, RAM that no text buffer overlaps, is
// written so too: the screen-output tests call these services ten thousand times in a
// row.
uint8_t* const Memory = mem::Base();
uint8_t* const BiosData = Memory + (uint32_t(bda::Segment) << 4);
inline uint16_t BdaWord(uint16_t field) {
    return uint16_t(BiosData[field] | BiosData[field + 1] << 8);
}
inline void SetBdaWord(uint16_t field, uint16_t v) {
    BiosData[field] = uint8_t(v);
    BiosData[field + 1] = uint8_t(v >> 8);
}
inline uint16_t Segment() { return BiosData[bda::VideoMode] == 7 ? MonoSegment : ColourSegment; }

uint8_t Rows() { return 25; }
uint8_t Columns() { return uint8_t(BdaWord(bda::ScreenColumns)); }

// Cells beyond the 25 rows and the columns of the mode are not written: the buffer of
// the page ends there.
void PutCell(uint8_t row, uint8_t col, uint8_t ch, uint8_t attr) {
    const uint8_t columns = Columns();
    if (row >= Rows() || col >= columns) return;
    const uint16_t off = uint16_t((row * columns + col) * 2);
    mem::WriteWord(Segment(), off, uint16_t(attr << 8 | ch));
}

uint16_t GetCell(uint8_t row, uint8_t col) {
    const uint16_t off = uint16_t((row * Columns() + col) * 2);
    const uint8_t* cell = Memory + mem::Linear(Segment(), off);
    return uint16_t(cell[0] | cell[1] << 8);
}

void Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
            uint8_t right) {
    const int columns = Columns();
    if (right >= columns) right = uint8_t(columns - 1);
    if (bottom >= Rows()) bottom = uint8_t(Rows() - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = uint8_t(height);
    const uint16_t seg = TextSegment();
    const size_t bytes = size_t(right - left + 1) * 2;
    // A line of blank cells, as the buffer holds them (character, then attribute).
    const uint8_t cell[2] = {' ', attr};
    uint16_t pair;
    std::memcpy(&pair, cell, sizeof pair);
    uint16_t blank[256];
    std::fill(std::begin(blank), std::end(blank), pair);
    const int kept = height - lines;
    if (left == 0 && right == columns - 1) {
        // Whole rows lie end to end: the rows that stay move as one block.
        const uint16_t from = uint16_t(((up ? top + lines : top) * columns) * 2);
        const uint16_t to = uint16_t(((up ? top : top + lines) * columns) * 2);
        mem::Move(seg, from, to, bytes * size_t(kept));
        for (int i = 0; i < lines; ++i) {
            const int row = up ? bottom - i : top + i;
            mem::CopyIn(seg, uint16_t(row * columns * 2), blank, bytes);
        }
        // The whole screen by one line: the terminal can scroll as well.
        if (lines == 1 && top == 0 && bottom == Rows() - 1 && columns == 80)
            mem::NoteTextScroll(up ? 1 : -1);
        return;
    }
    // Row by row through one line's worth of cells, as the BIOS moves the memory.
    uint8_t line[2 * 256];
    for (int i = 0; i < height; ++i) {
        int row = up ? top + i : bottom - i;
        int from = up ? row + lines : row - lines;
        const uint16_t to = uint16_t((row * columns + left) * 2);
        if (up ? from > bottom : from < top) {
            mem::CopyIn(seg, to, blank, bytes);
        } else {
            mem::CopyOut(seg, uint16_t((from * columns + left) * 2), line, bytes);
            mem::CopyIn(seg, to, line, bytes);
        }
    }
}

}  // namespace

namespace {

uint16_t Cursor0() { return BdaWord(bda::CursorPos0); }

// Begins a service: noted with the registers it has on the PC. Inline, so that the
// registers are gathered only where someone watches the calls.
[[gnu::always_inline]] inline void Enter(uint8_t function, uint8_t al, uint16_t bx = 0,
                                         uint16_t cx = 0, uint16_t dx = 0) {
    if (!EnterScreenService()) return;
    ServiceCall call;
    call.interrupt = 0x10;
    call.function = function;
    call.ax = uint16_t(function << 8 | al);
    call.bx = bx;
    call.cx = cx;
    call.dx = dx;
    call.cursor = Cursor0();
    NoteService(call);
}

}  // namespace

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint16_t TextSegment() { return Segment(); }

void SetVideoMode(uint8_t mode) {
    Enter(0x00, mode);
    mode &= 0x7F;
    bda::SetByte(bda::VideoMode, mode);
    uint16_t cols = (mode <= 1 || mode == 4 || mode == 5 || mode == 0x0D) ? 40 : 80;
    bda::SetWord(bda::ScreenColumns, cols);
    bda::SetWord(bda::PageSize, uint16_t(cols == 40 ? 0x0800 : 0x1000));
    bda::SetWord(bda::PageOffset, 0);
    bda::SetByte(bda::ActivePage, 0);
    bda::SetWord(bda::CrtcBase, mode == 7 ? 0x3B4 : 0x3D4);
    bda::SetByte(bda::LastScreenRow, 24);
    for (int p = 0; p < 8; ++p) bda::SetWord(uint16_t(bda::CursorPos0 + 2 * p), 0);
    bda::SetWord(bda::CursorShape, mode == 7 ? 0x0B0C : 0x0607);
    // A mode set clears the whole buffer of the adapter.
    uint16_t seg = TextSegment();
    for (uint32_t off = 0; off < 0x8000; off += 2) {
        mem::WriteByte(seg, uint16_t(off), IsTextMode(mode) ? ' ' : 0);
        mem::WriteByte(seg, uint16_t(off + 1), IsTextMode(mode) ? 0x07 : 0);
    }
    LeaveScreenService();
}

void SetCursorShape(uint16_t shape) {
    Enter(0x01, 0, 0, shape);
    bda::SetWord(bda::CursorShape, shape);
    LeaveScreenService();
}

void SetCursorPos(uint8_t page, uint16_t pos) {
    Enter(0x02, 0, uint16_t(page << 8), 0, pos);
    // Rows and columns beyond the screen are kept as given; what is written there is
    // clipped.
    SetBdaWord(uint16_t(bda::CursorPos0 + 2 * (page & 7)), pos);
    LeaveScreenService();
}

void GetCursorPos(uint8_t page, uint16_t* pos, uint16_t* shape) {
    Enter(0x03, 0, uint16_t(page << 8));
    if (pos) *pos = BdaWord(uint16_t(bda::CursorPos0 + 2 * (page & 7)));
    if (shape) *shape = BdaWord(bda::CursorShape);
    LeaveScreenService(false);
}

void SelectPage(uint8_t page) {
    Enter(0x05, page);
    bda::SetByte(bda::ActivePage, page);
    bda::SetWord(bda::PageOffset, uint16_t(page * bda::GetWord(bda::PageSize)));
    LeaveScreenService();
}

void ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right) {
    Enter(0x06, lines, uint16_t(attr << 8), uint16_t(top << 8 | left),
          uint16_t(bottom << 8 | right));
    Scroll(true, lines, attr, top, left, bottom, right);
    LeaveScreenService();
}

void ScrollDown(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                uint8_t right) {
    Enter(0x07, lines, uint16_t(attr << 8), uint16_t(top << 8 | left),
          uint16_t(bottom << 8 | right));
    Scroll(false, lines, attr, top, left, bottom, right);
    LeaveScreenService();
}

uint16_t ReadCell(uint8_t page) {
    Enter(0x08, 0, uint16_t(page << 8));
    uint16_t pos = BdaWord(uint16_t(bda::CursorPos0 + 2 * (page & 7)));
    uint16_t cell = GetCell(uint8_t(pos >> 8), uint8_t(pos));
    LeaveScreenService(false);
    return cell;
}

void WriteCharAttr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    Enter(0x09, ch, uint16_t(page << 8 | attr), count);
    uint16_t pos = BdaWord(uint16_t(bda::CursorPos0 + 2 * (page & 7)));
    const uint32_t columns = Columns();
    if (count == 1 && uint8_t(pos) < columns) {
        // One cell at the cursor, as the BIOS output test writes them (none below the
        // screen).
        PutCell(uint8_t(pos >> 8), uint8_t(pos), ch, attr);
        LeaveScreenService();
        return;
    }
    const uint32_t cell = uint32_t(pos >> 8) * columns + uint8_t(pos);
    // The cells follow each other along the rows from the cursor's (a column beyond the
    // row's end counts on into the next rows).
    uint32_t row = pos >> 8, col = uint8_t(pos);
    if (col >= columns) {
        row = cell / columns;
        col = cell % columns;
    }
    for (uint32_t c = cell; c < cell + count && c < uint32_t(Rows()) * columns; ++c) {
        PutCell(uint8_t(row), uint8_t(col), ch, attr);
        if (++col == columns) {
            col = 0;
            ++row;
        }
    }
    LeaveScreenService();
}

void Teletype(uint8_t page, uint8_t ch, uint8_t colour) {
    Enter(0x0E, ch, uint16_t(page << 8 | colour));
    uint16_t field = uint16_t(bda::CursorPos0 + 2 * (page & 7));
    uint16_t pos = BdaWord(field);
    int row = pos >> 8, col = uint8_t(pos);
    switch (ch) {
        case 0x07: break;  // bell: the speaker is not the screen's business
        case 0x08:
            if (col > 0) --col;
            break;
        case 0x0A: ++row; break;
        case 0x0D: col = 0; break;
        default:
            // The character in the attribute the cell has (cells beyond the screen are
            // not written).
            if (row < Rows() && col < Columns())
                mem::WriteByte(Segment(), uint16_t((row * Columns() + col) * 2), ch);
            if (++col >= Columns()) {
                col = 0;
                ++row;
            }
    }
    if (row >= Rows()) {
        // The new line takes the attribute of the cell at the cursor, as the BIOS does.
        uint8_t attr = uint8_t(GetCell(uint8_t(Rows() - 1), uint8_t(col)) >> 8);
        Scroll(true, 1, attr, 0, 0, uint8_t(Rows() - 1), uint8_t(Columns() - 1));
        row = Rows() - 1;
    }
    SetBdaWord(field, uint16_t((row << 8) | col));
    LeaveScreenService();
}

void GetVideoMode(uint8_t* mode, uint8_t* columns, uint8_t* page) {
    Enter(0x0F, 0);
    if (mode) *mode = bda::GetByte(bda::VideoMode);
    if (columns) *columns = uint8_t(bda::GetWord(bda::ScreenColumns));
    if (page) *page = bda::GetByte(bda::ActivePage);
    LeaveScreenService(false);
}

}  // namespace platform::bios
