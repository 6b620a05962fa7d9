#pragma once
// What the host tells about its serial and parallel ports and its sound, gathered once
// into the machine config. Every reader takes its paths, so tests can hand it a tree
// of their own.
#include <string>

#include "platform/serial_config.h"

struct termios;

namespace platform {
struct MachineConfig;
namespace host {

// UARTs from <sysTty>/ttyS*/{type,port} (type 0: no UART there), in ttyS order; line
// settings from the terminal settings of <dev>/ttySn where it may be opened, else
// divisor 0 ("not configured": we cannot tell what the port is set to).
void ReadSerialPorts(const std::string& sysTty, const std::string& dev, PortsConfig* ports);

// Line control register and divisor latch for these terminal settings; false when the
// line is hung up (speed 0).
bool LineSettings(const termios& t, uint8_t* lcr, uint16_t* divisor);

// Printer adapters from <procParport>/parport*/base-addr in parport order; status from
// <dev>/lpN through the printer driver where it may be opened, else nothing attached.
void ReadParallelPorts(const std::string& procParport, const std::string& dev, PortsConfig* ports);

// Serial, parallel and speaker facts of this computer.
void AddPortAndSoundFacts(MachineConfig* config);

}  // namespace host
}  // namespace platform
