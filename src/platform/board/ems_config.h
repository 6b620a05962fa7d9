#pragma once
// Configuration of the model PC: expanded memory manager.
#include <cstdint>

namespace platform {

struct EmsConfig {
    bool installed = false;          // the manager is loaded and EMMXXXX0 opens
    uint8_t status = 0x00;           // what function 40h reports (AH)
    uint16_t frameSegment = 0xE000;  // four 16 KB physical pages from here
    uint16_t totalPages = 256;       // 4 MB of 16 KB pages, backed by host memory
    uint8_t version = 0x40;          // BCD
    uint8_t allocateError = 0x00;    // non-zero: function 43h refuses with this status
};

}  // namespace platform
