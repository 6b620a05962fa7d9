#pragma once
// The terminals a run without the full-screen interface measures its screen-output tests
// on. The reference terminal is a terminal emulator in this process (libvterm) on the
// far side of a pseudo-terminal, 80 x 25: the front-end writes to it as to any terminal,
// and it answers the cursor-position report that ends each test, so that runs on
// different machines, in CI and without any terminal measure the same terminal. The
// other is the terminal the program was started from, whatever standard input and
// output are.
#include <string>

namespace platform::term {

// The front-end opened on a new pseudo-terminal that the emulator reads; its answers go
// back as the terminal's input. In a UTF-8 locale (C.UTF-8 while the session lasts,
// where the host has it), so that every run draws the same glyphs. False with a reason
// when the host has no pseudo-terminal to give, or no description of the terminal type.
bool OpenReferenceTerminal(std::string* error);

// The front-end on the controlling terminal (/dev/tty), of the type TERM names; it gives
// the terminal back on every way out, as the full-screen program does. False with a
// reason when there is none, TERM names no type the front-end can use, or the terminal
// is smaller than 80 x 25 (the tests would draw the notice, not the screen).
bool OpenControllingTerminal(std::string* error);

// Which terminal the open session draws on, for a report: "libvterm 0.1.4
// (xterm-256color, UTF-8, 80 x 25)" or "/dev/pts/3 (xterm-256color)"; "" when none is
// open.
const std::string& RunTerminalName();
// The terminal given back and, for the reference terminal, the emulator ended once it
// has read everything sent to it. Safe to call when none is open.
void CloseRunTerminal();

// For a run: the handlers that give the terminal back on every way out, as the
// full-screen program has them, installed before any terminal opens so that nothing
// else takes those signals (curses would end the run with status 1). A signal then ends
// the run with its own status, 128 + n, the progress line cleared.
void CatchEndSignals();
// The progress line on standard error (a terminal): `text` written over the last one;
// cleared by ClearProgressLine and on every way out, from a signal handler too.
void ShowProgressLine(const std::string& text);
void ClearProgressLine();

// What the reference terminal shows on a row (0 to 24), as UTF-8 without trailing
// blanks; "" when it is not open.
std::string ReferenceRowText(int row);
// How many answers the reference terminal has sent back in this session (one for each
// cursor-position report asked).
int ReferenceAnswers();

}  // namespace platform::term
