#pragma once
// Framed vertical menus with a selection bar.

namespace ui {

// texts[0] is the title, texts[1..n] the entries. Returns the chosen entry 1..n, or 0
// for ESC.
int MenuSelect(const char* const* texts, int n, int selected, int x, int y);
// Recolours the inside of one menu row (the selection bar) in a menu of width w.
void PaintMenuRow(int entry, int x, int y, int w, unsigned char attr);
// The width MenuSelect gives a menu of these texts.
int MenuWidth(const char* const* texts, int n);

}  // namespace ui
