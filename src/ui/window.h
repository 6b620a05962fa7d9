#pragma once
// Double-line frames and pop-up windows with a shadow and a saved background.
#include <cstdint>

namespace ui {

// The background of the most recently opened window: its rectangle plus the shadow
// area, row after row from the start. Written here only.
constexpr int RegionStoreBytes = 4000;
extern uint8_t RegionStore[RegionStoreBytes];
using RegionStoreCopy = uint8_t[RegionStoreBytes];
// The whole store into a copy and back, for a dialog that must leave its caller's saved
// background as it was (the help viewer).
void CopyRegionStore(RegionStoreCopy& copy);
void RestoreRegionStore(const RegionStoreCopy& copy);
void ResetRegionStore();  // all zeros, as at program start

// A rectangle of the screen: its columns from left to right and its rows from top to
// bottom, both ends included.
struct Rect {
    int left, top, right, bottom;
};
constexpr Rect WholeScreen{0, 0, 79, 24};

// The frame on the rectangle's edges, the title centred in its top line.
void DrawFrame(const Rect& frame, const char* title, uint8_t attr);
// The rectangle and its shadow (two columns right, one row below) into RegionStore.
void SaveRegion(const Rect& window);
// The region saved, cleared in the frame's colour, framed, the shadow drawn.
void OpenWindow(const Rect& window, const char* title, uint8_t attr);
// The saved region back.
void CloseWindow(const Rect& window);

}  // namespace ui
