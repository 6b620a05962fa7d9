#pragma once
// The host terminal as the model PC's screen and keyboard (ncursesw). The only code
// that knows about the terminal.
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform::term {

// Takes over the terminal: alternate screen, raw keys, keypad, short ESC delay,
// colours when it has them. Fails with a one-line reason when standard input is not
// a terminal. Installs the handlers that give the terminal back on every way out.
bool Open(std::string* error);
bool HasColours();  // valid after Open
// Gives the terminal back (cursor, echo, main screen). Safe to call more than once.
void Close();

// Sends the cells of the video buffer that changed since the last call. Without `now`
// the update waits until the screen has been changing for a frame (about 1/60 s) or
// until the next key check, so that a screen drawn in one go goes out once.
void Present(bool now);
// Waits until the terminal has processed everything sent to it: drained, then a
// cursor-position report asked and answered (1 s at most; a terminal that does not
// answer is asked no more in this session).
void DrainOutput();
bool PeekKey(uint16_t* key);
// A waiting key arrived before the screen now shown: type-ahead, not an answer to it.
bool TypedAhead();   // a BIOS key word is waiting (left in place)
uint16_t ReadKey();  // waits for the next key, showing the screen first

// Hooks the model PC to this terminal (keys, presenting, program end).
void Attach();

// Forgets what the terminal shows and paints the whole screen again (Ctrl-L).
void Redraw();

// The front-end on the given streams (a pseudo-terminal) instead of the process's own,
// with the given terminal type; the locale is left as it is, no signal handlers.
bool OpenOn(FILE* out, FILE* in, const char* terminalType, std::string* error);

}  // namespace platform::term
