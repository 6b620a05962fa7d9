#pragma once
// The one-line editor of every text field, inside a window its caller opened.
#include "ui/window.h"

namespace results {

enum class LineInputKind {
    ComputerName,  // (15,12)-(65,15), prompt at column 17, 29 characters, ESC ignored
    Rename,        // (15,12)-(65,15), prompt at column 17, 29 characters, ESC restores
    OutputDevice,  // (15,10)-(73,15), prompt at column 17, 50 characters, ESC ignored
    ImportPath,    // (10,12)-(70,15), prompt at column 12, 69 characters, ESC empties
};

// The longest text of a kind; `text` needs room for it and a terminator.
int LineInputMaximum(LineInputKind kind);
// The window the caller opens for the kind, with its title, before the input.
ui::Rect LineInputWindow(LineInputKind kind);

// Edits `text` in place, starting from what it holds, and closes the caller's window
// (the kind's rectangle above) at the end. True when Enter ended the input, false for
// ESC (only the Rename and ImportPath kinds can end that way; Rename puts the text back
// as it was when the input began).
//
// Trailing blanks are cut for every kind except ImportPath, where a path is taken as
// typed.
//
// `edited`, when given, tells whether any character or Backspace was accepted: the
// rename counts that as a change of the table.
bool LineInput(LineInputKind kind, char* text, bool* edited = nullptr);

}  // namespace results
