#pragma once
// The one-line editor of every text field, inside a window its caller opened.

namespace results {

enum class LineInputKind {
    ComputerName,  // (15,12)-(65,15), prompt at column 17, 29 characters, ESC ignored
    Rename,        // (15,12)-(65,15), prompt at column 17, 29 characters, ESC restores
    OutputDevice,  // (15,10)-(73,15), prompt at column 17, 50 characters, ESC ignored
    ImportPath,    // (10,12)-(70,15), prompt at column 12, 69 characters, ESC empties
};

// The longest text of a kind; `text` needs room for it and a terminator.
int LineInputMaximum(LineInputKind kind);

// Edits `text` in place, starting from what it holds, and closes the caller's window
// (the kind's rectangle above) at the end. Returns 1 when Enter ended the input, 0 for
// ESC (only the Rename and ImportPath kinds can end that way).
//
// Trailing blanks are cut for every kind except ImportPath, where a path is taken as
// typed.
//
// Rename keeps TableChanged itself, so the caller needs no bookkeeping: every accepted
// character and every Backspace that removes one sets it to 1; ESC puts the text back
// as it was when the input began and TableChanged back to its value from then.
int LineInput(LineInputKind kind, char* text);

}  // namespace results
