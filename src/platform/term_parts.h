#pragma once
// How the parts of the terminal front-end meet; for the front-end's own files only.
// The session (term_session.cpp) opens and closes the curses screen and decides what
// the terminal can show; drawing (term_draw.cpp) puts the video buffer on it; the key
// queue (term_key_queue.cpp) turns terminal input into BIOS key words; the signal part
// (term_signals.cpp) gives the terminal back on every way out.
#include <cstdint>
#include <cstdio>

#include "platform/term_screen.h"

namespace platform::term {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int EscDelayMs = 25;

// Session: the screen is open (Open or OpenOn has succeeded, Close has not run since).
bool IsOpen();

// Drawing. A freshly opened screen: colours set up for the palette, glyphs drawn as
// Unicode or (without a UTF-8 locale) as line drawing and ASCII, the size checked and
// everything drawn anew.
void StartDrawing(Palette palette, bool unicodeGlyphs);
void ShowNow();              // sends what changed and places the cursor
void ShowHeldBack();         // sends a paced update that Present held back, if any
void CheckSize();            // after a resize: the notice, or a full redraw
bool ShowingSizeNotice();
uint32_t ScreensShown();     // counts the updates that changed what the terminal shows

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

// Signals: handlers that give the terminal back on every way out; installed once.
void InstallHandlers();

}  // namespace platform::term
