#pragma once
// What the host tells about its mice, for the mouse driver's button count.
#include <cstdint>
#include <string>

namespace platform::host {

// The most buttons (left, right, middle) of any mouse in <devices> (the format of
// /proc/bus/input/devices); 0 without a mouse. Key bitmaps are words of `wordBits`.
uint16_t ReadMouseButtons(const std::string& devicesFile, int wordBits = int(sizeof(long) * 8));

}  // namespace platform::host
