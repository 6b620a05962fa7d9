#pragma once
// The text screen: display state, colours, cells, the cursor and its stack, and the
// stores for the status line and the whole screen.
#include <cstdint>

namespace ui {

// Display state, settled once by InitScreen.
extern uint16_t ScreenSegment;
extern uint16_t ScreenColumns;
extern uint16_t ScreenRows;
extern uint16_t VideoPage;

// Colour roles: attribute words (character attribute in the low byte).
struct ColourSchemeRoles {
    uint16_t WindowText;
    uint16_t WindowFrame;
    uint16_t ScreenText;
    uint16_t TableRowDim;
    uint16_t TestPatternText;
    uint16_t ShadowColour;
    uint16_t TableRowBright;
    uint16_t HelpColour;
};
extern ColourSchemeRoles ColourScheme;
constexpr ColourSchemeRoles ColourDefaults{0x4F, 0x47, 0x1F, 0x17, 0x0F, 0x07, 0x1F, 0x70};

constexpr uint8_t Blinking(uint16_t role) { return uint8_t(role | 0x80); }
constexpr uint8_t Intensified(uint16_t role) { return uint8_t(role | 0x08); }
constexpr uint8_t Inverse(uint16_t role) {
    return uint8_t(((role & 0x07) << 4) + ((role & 0x70) >> 4));
}

constexpr uint16_t Position(int column, int row) { return uint16_t((row << 8) | (column & 0xFF)); }

void InitScreen();
void SetVideoMode(uint8_t mode);

uint16_t GetCursorPos();
void SetCursorPos(uint16_t position);  // ignored outside the 80 x 25 screen
inline void SetCursorPos(int column, int row) { SetCursorPos(Position(column, row)); }
void PushCursor();
void PopCursor();
int CursorDepth();
void ToColumn(int column);
void NextLine(int column);
void HideCursor();
void RestoreCursorShape();

void PutChar(uint8_t ch, uint8_t attr);
void PutCharRepeated(uint8_t ch, int count, uint8_t attr);
void PutString(const char* text, uint8_t attr);
void PrintAttr(uint8_t attr, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintAtColumn(int column, const char* format, ...) __attribute__((format(printf, 2, 3)));
uint16_t ReadCell();

void ClearRegion(int left, int top, int right, int bottom, uint8_t attr);
void ClearScreen(uint8_t attr);

void SaveStatusLine();
void RestoreStatusLine();
void SaveScreen();
void RestoreScreen();

// The state of this file as a whole back to its value at program start.
void ResetScreenState();

}  // namespace ui
