#pragma once
// The printer device PRN (LPT1) as the DOS text streams reach it.
namespace platform::dos {
struct Stream;
// Fills the stream with a way to the printer; false when there is no printer to open.
// The device's close reports whether everything reached the printer.
bool OpenPrinter(Stream* s);
}  // namespace platform::dos
