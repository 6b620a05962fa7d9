#pragma once
// Configuration of the model PC: serial and parallel adapters.
#include <cstdint>

namespace platform {

// An 8250-family UART. Its line settings are what the port was last programmed with;
// a divisor of 0 means nobody has programmed it (or we could not find out).
struct UartConfig {
    uint16_t base = 0;      // I/O address; 0: no adapter
    uint8_t lcr = 0x03;     // line control: 8 data bits, 1 stop bit, no parity
    uint16_t divisor = 12;  // 115200 / divisor baud: 9600
};

// A printer adapter; the status register is what the printer lines say.
struct ParallelConfig {
    uint16_t base = 0;      // I/O address; 0: no adapter
    uint8_t status = 0x7F;  // floating lines: busy, nothing attached
};

// The adapters in the order the BIOS found them: they fill COM1-COM4 and LPT1-LPT3 of
// the BIOS data area in this order.
struct PortsConfig {
    UartConfig com[4];
    ParallelConfig lpt[3];
};

}  // namespace platform
