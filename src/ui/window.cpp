#include "ui/window.h"

#include <cstring>

#include "platform/board/memory.h"
#include "ui/box_chars.h"
#include "ui/screen.h"

namespace ui {

uint8_t RegionStore[RegionStoreBytes];

void ResetRegionStore() { std::memset(RegionStore, 0, sizeof RegionStore); }

namespace {
using box::BottomLeft, box::BottomRight, box::Horizontal, box::TitleClose, box::TitleOpen,
    box::TopLeft, box::TopRight, box::Vertical;

uint16_t CellOffset(int column, int row) { return uint16_t((row * ScreenColumns + column) * 2); }

// Walks the saved area (rows y1..y2+1, columns x1..x2+2) one row segment at a time.
template <typename Copy>
void WalkSavedArea(int x1, int y1, int x2, int y2, Copy copy) {
    // One cell for the inclusive right edge and two for the shadow columns. Corners 10,5 and 50,15
    // give 43 cells in each of 12 rows, 1032 bytes.
    const int width = x2 - x1 + 3;
    int stored = 0;
    for (int r = y1; r <= y2 + 1; ++r) {
        if ((stored + width) * 2 > RegionStoreBytes) return;  // no window is this large
        copy(CellOffset(x1, r), &RegionStore[stored * 2], width * 2);
        stored += width;
    }
}
}  // namespace

void CopyRegionStore(RegionStoreCopy& copy) { std::memcpy(copy, RegionStore, sizeof copy); }
void RestoreRegionStore(const RegionStoreCopy& copy) {
    std::memcpy(RegionStore, copy, sizeof copy);
}

void DrawFrame(const Rect& frame, const char* title, uint8_t attr) {
    const int x1 = frame.left, y1 = frame.top, x2 = frame.right, y2 = frame.bottom;
    const int m = x1 + (x2 - x1) / 2;
    const int len = int(std::strlen(title));
    const int t = m - len / 2 - 1;
    PushCursor();
    SetCursorPos(x1, y1);
    PutChar(TopLeft, attr);
    PutCharRepeated(Horizontal, x2 - x1 - 1, attr);
    PutChar(TopRight, attr);
    if (len > 0) {
        SetCursorPos(t, y1);
        PutChar(TitleOpen, attr);
        PutString(title, Intensified(attr));
        PutChar(TitleClose, attr);
    }
    SetCursorPos(x1, y2);
    PutChar(BottomLeft, attr);
    PutCharRepeated(Horizontal, x2 - x1 - 1, attr);
    PutChar(BottomRight, attr);
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
        SetCursorPos(x1, r);
        PutChar(Vertical, attr);
        SetCursorPos(x2, r);
        PutChar(Vertical, attr);
    }
    PopCursor();
}

void SaveRegion(const Rect& w) {
    WalkSavedArea(w.left, w.top, w.right, w.bottom, [](uint16_t off, uint8_t* store, int bytes) {
        platform::mem::CopyOut(ScreenSegment, off, store, size_t(bytes));
    });
}

void CloseWindow(const Rect& w) {
    WalkSavedArea(w.left, w.top, w.right, w.bottom, [](uint16_t off, uint8_t* store, int bytes) {
        platform::mem::CopyIn(ScreenSegment, off, store, size_t(bytes));
    });
}

void OpenWindow(const Rect& w, const char* title, uint8_t attr) {
    const int x1 = w.left, y1 = w.top, x2 = w.right, y2 = w.bottom;
    SaveRegion(w);
    ClearRegion(x1, y1, x2, y2, attr);
    DrawFrame(w, title, attr);
    PushCursor();
    if (ScreenSegment == 0xB800) {
        const uint8_t shadow = uint8_t(ColourScheme.ShadowColour);
        auto recolour = [shadow](int c, int r) {
            SetCursorPos(c, r);
            uint16_t cell = ReadCell();
            PutChar(uint8_t(cell), shadow);
        };
        for (int r = y1 + 1; r <= y2; ++r) {
            recolour(x2 + 1, r);
            recolour(x2 + 2, r);
        }
        for (int c = x1 + 2; c <= x2 + 2; ++c) recolour(c, y2 + 1);
    }
    PopCursor();
}

}  // namespace ui
