#pragma once
// The one-line editor of every text field, inside a window its caller opened.

namespace results {

enum class LineInputKind {
    ComputerName,  // (15,12)-(65,15), prompt at column 17, 29 characters, ESC ignored
    Rename,        // (15,12)-(65,15), prompt at column 17, 29 characters, ESC restores
    OutputDevice,  // (15,10)-(73,15), prompt at column 17, 50 characters, ESC ignored
    ImportPath,    // (10,12)-(70,15), prompt at column 12, 69 characters, ESC empties
};

// Edits `text` in place (room for the kind's maximum and a terminator) and closes the
// caller's window at the end. Returns 1 when Enter ended the input, 0 for ESC.
int LineInput(LineInputKind kind, char* text);

}  // namespace results
