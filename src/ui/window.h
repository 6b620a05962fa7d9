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

void DrawFrame(int x1, int y1, int x2, int y2, const char* title, uint8_t attr);
void SaveRegion(int x1, int y1, int x2, int y2);
void OpenWindow(int x1, int y1, int x2, int y2, const char* title, uint8_t attr);
void CloseWindow(int x1, int y1, int x2, int y2);

}  // namespace ui
