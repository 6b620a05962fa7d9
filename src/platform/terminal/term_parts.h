#pragma once
// How the parts of the terminal front-end meet; for the front-end's own files only.
// The session (term_session.cpp) opens and closes the curses screen and decides what
// the terminal can show; drawing (term_draw.cpp) puts the video buffer on it; the key
// queue (term_key_queue.cpp) turns terminal input into BIOS key words; the signal part
// (term_signals.cpp) catches the ways out the program does not take itself; the restore
// (term_restore.cpp) gives the terminal back, also from inside a signal handler.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/board/memory.h"
#include "platform/terminal/term_screen.h"

namespace platform::term {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int EscDelayMs = 25;

// Session: the screen is open (Open or OpenOn has succeeded, Close has not run since).
bool IsOpen();

// Drawing. A freshly opened screen writing to `out`: colours set up for the palette,
// glyphs drawn as Unicode or (without a UTF-8 locale) as line drawing and ASCII, the size
// checked and everything drawn anew.
void StartDrawing(FILE* out, Palette palette, bool unicodeGlyphs);
void ShowNow();       // sends what changed and places the cursor
void ShowHeldBack();  // sends a paced update that Present held back, if any
void CheckSize();     // after a resize: the notice, or a full redraw
bool ShowingSizeNotice();
// The lines of the notice for a window too small for the screen: whole words, each line
// at most `width` wide, at most `height` lines (a shorter notice where the whole one
// does not fit).
std::vector<std::string> SizeNoticeLines(int width, int height);
uint32_t ScreensShown();  // counts the updates that changed what the terminal shows

// How a cell's attribute is drawn on this terminal: its style, with the colours the
// terminal has pairs for.
CellStyle TerminalStyleOf(uint8_t attribute, Palette palette);

// Direct output (term_output.cpp): each update of a screen the terminal shows goes out
// in one write with the terminal's own sequences instead of a curses refresh.
// Start says whether the terminal writing to `out` allows it; Begin assumes the normal
// attributes curses leaves; Send draws the change from `shown` to `wanted`, `shown`
// following, and places the cursor (cursorRow -1: hidden). Only the rows set in `rows`
// (bit r for row r) may differ, and with `spans` only within the span of each; `moved`
// tells that the whole screen moved up (1) or
// down (-1) by a line since `shown`, so that a terminal scroll may draw it, 0 that it
// did not, FindMove that this is to be found out by comparing. End puts the attributes
// back to normal and tells where the cursor is (-1 when not known).
constexpr uint32_t AllRows = (1u << ScreenHeight) - 1;
constexpr int FindMove = 2;
bool StartDirectOutput(FILE* out, Palette palette, bool unicodeGlyphs);
void BeginDirect();
void SendDirect(CellBuffer& shown, const CellBuffer& wanted, Palette palette, int cursorRow,
                int cursorColumn, uint32_t rows, const mem::TextSpan* spans, int moved);
void EndDirect(int* row, int* column);
void HomeDirect(int* row, int* column);  // the cursor to the top left, at once
// The terminal is given back in the middle: its attributes back to normal.
void AbandonDirect();

// Key queue. Empty for a freshly opened screen reading from `in`.
void StartKeyQueue(FILE* in);
// While the program has the terminal, pasted text comes marked (bracketed paste), so
// that the key queue takes it as text; the session switches the mode on and off.
constexpr char PasteModeOn[] = "\x1b[?2004h";
constexpr char PasteModeOff[] = "\x1b[?2004l";
// Takes everything the terminal has delivered so far into the queue, keeping resizes
// for later: called just before the screen changes, so these keys count as typed ahead.
void TakeWaitingInput();
void DropKeys();
// A cursor-position report has just been asked for; its answer is awaited, at most
// timeoutMs. Keys that come before it go into the queue as usual.
void ExpectPositionReport();
bool AwaitPositionReport(int timeoutMs);

// Signals: handlers that give the terminal back on every way out; installed once.
void InstallHandlers();

// Restore. The terminal's modes as they were before the session changed them; called
// before curses takes the terminal (from then on GiveTerminalBack puts them back).
void SaveTerminalModes(int outFd, int inFd);
// The bytes that undo what the session switched on, from the terminal's description:
// called once curses has it, before the screen is drawn.
void PrepareRestore();
// More bytes for the restore, for a part that switches on more of the terminal (a mode
// of the key queue, say): called while the session opens, not from a handler.
void AddRestoreBytes(const char* bytes);
// Standard error goes to /dev/null while the screen is up; GiveTerminalBack returns it.
void HideStderr();
// Sends the prepared bytes, puts the saved modes back and gives standard error its
// terminal again. Async-signal-safe; does its work once per session.
void GiveTerminalBack();

}  // namespace platform::term
