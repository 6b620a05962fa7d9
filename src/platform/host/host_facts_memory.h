#pragma once
// What the host tells about its memory: the base memory below 640 KB and the extended
// memory CMOS reports.
#include <cstdint>
#include <string>

namespace platform::host {

// Kilobytes of the RAM range that starts at address 0 in <memmap>/*/{start,end,type}
// (at most 640); 0 when the map says nothing.
uint16_t ReadBaseMemoryKb(const std::string& memmapDir);

// The memory above the first megabyte, clipped to the 16-bit kilobyte count of CMOS
// (below FFFFh, which the program takes for "none").
uint16_t ExtendedKbFromTotal(uint64_t totalBytes);

}  // namespace platform::host
