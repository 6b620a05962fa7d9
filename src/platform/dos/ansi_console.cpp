#include "platform/dos/ansi_console.h"

#include <algorithm>

#include "platform/bios/bios_video.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"

namespace platform::ansi {
namespace {

constexpr int MaxParameters = 8;
constexpr uint8_t ClearAttribute = 0x07;

enum class State { Text, Escape, Sequence };

bool Loaded = false;
State Parse = State::Text;
int Parameters[MaxParameters];
int Count = 0;  // parameters begun
uint16_t KeptCursor = 0;

// The BIOS data area straight from memory: the driver reads it for every character.
const uint8_t* const BiosData = mem::Base() + (uint32_t(bda::Segment) << 4);
uint8_t Page() { return BiosData[bda::ActivePage]; }
int Rows() { return BiosData[bda::LastScreenRow] + 1; }
int Columns() { return BiosData[bda::ScreenColumns] | BiosData[bda::ScreenColumns + 1] << 8; }

uint16_t Cursor() {
    uint16_t pos = 0;
    bios::GetCursorPos(Page(), &pos, nullptr);
    return pos;
}

// Rows and columns from 0; positions beyond the screen stop at its edge.
void MoveTo(int row, int column) {
    row = std::clamp(row, 0, Rows() - 1);
    column = std::clamp(column, 0, Columns() - 1);
    bios::SetCursorPos(Page(), uint16_t(row << 8 | column));
}

// Parameter i, with 0 or none counting as `byDefault` (1 for counts and positions).
int Parameter(int i, int byDefault) {
    int v = i < Count ? Parameters[i] : 0;
    return v == 0 ? byDefault : v;
}

void Perform(uint8_t command) {
    // A move to a place needs no cursor (the ANSI test sends one for every cell).
    if (command == 'H' || command == 'f') {
        MoveTo(Parameter(0, 1) - 1, Parameter(1, 1) - 1);
        return;
    }
    const uint16_t pos = Cursor();
    const int row = pos >> 8, column = pos & 0xFF;
    switch (command) {
        case 'A': MoveTo(row - Parameter(0, 1), column); break;
        case 'B': MoveTo(row + Parameter(0, 1), column); break;
        case 'C': MoveTo(row, column + Parameter(0, 1)); break;
        case 'D': MoveTo(row, column - Parameter(0, 1)); break;
        case 'J':
            if (Parameter(0, 0) == 2) {
                bios::ScrollUp(0, ClearAttribute, 0, 0, uint8_t(Rows() - 1),
                               uint8_t(Columns() - 1));
                MoveTo(0, 0);
            }
            break;
        case 'K':
            bios::ScrollUp(0, ClearAttribute, uint8_t(row), uint8_t(column), uint8_t(row),
                           uint8_t(Columns() - 1));
            break;
        case 's': KeptCursor = pos; break;
        case 'u': MoveTo(KeptCursor >> 8, KeptCursor & 0xFF); break;
        default: break;  // taken, not shown
    }
}

void Pass(uint8_t ch) { bios::Teletype(Page(), ch, ClearAttribute); }

void Take(uint8_t ch);

}  // namespace

void Boot(bool installed) {
    Loaded = installed;
    Parse = State::Text;
    Count = 0;
    KeptCursor = 0;
}

bool Installed() { return Loaded; }

void Output(uint8_t ch) { Take(ch); }

void Output(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) Take(uint8_t(text[i]));
}

namespace {

inline void Take(uint8_t ch) {
    switch (Parse) {
        case State::Text:
            if (ch == 0x1B) {
                Parse = State::Escape;
            } else {
                Pass(ch);
            }
            return;
        case State::Escape:
            if (ch == '[') {
                Parse = State::Sequence;
                Count = 0;
                return;
            }
            // Not a sequence: both characters are shown as they are.
            Parse = State::Text;
            Pass(0x1B);
            Take(ch);
            return;
        case State::Sequence:
            if (ch >= '0' && ch <= '9') {
                if (Count == 0) Parameters[Count++] = 0;
                int& p = Parameters[Count - 1];
                p = std::min(p * 10 + (ch - '0'), 9999);
            } else if (ch == ';') {
                if (Count == 0) Parameters[Count++] = 0;
                if (Count < MaxParameters) Parameters[Count++] = 0;
            } else {
                Parse = State::Text;
                if (ch >= 0x40 && ch <= 0x7E) Perform(ch);
            }
            return;
    }
}

}  // namespace
}  // namespace platform::ansi
