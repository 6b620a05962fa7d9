#pragma once
// What the host tells about its serial and parallel ports and its sound, gathered once
// into the machine config. Every reader takes its paths, so tests can hand it a tree
// of their own.
#include <string>

#include "platform/board/serial_config.h"

namespace platform {
struct MachineConfig;
namespace host {

// UARTs from <sysTty>/ttyS*/{type,port} (type 0: no UART there), in ttyS order. The
// devices themselves are never opened: an open raises the port's DTR and RTS lines, which
// resets or dials what is attached. So their line settings cannot be known: divisor 0
// ("not configured").
void ReadSerialPorts(const std::string& sysTty, PortsConfig* ports);

// Printer adapters from <procParport>/parport*/base-addr in parport order; status from
// <dev>/lpN through the printer driver where it may be opened, else nothing attached.
void ReadParallelPorts(const std::string& procParport, const std::string& dev, PortsConfig* ports);

// Serial, parallel and speaker facts of this computer.
void AddPortAndSoundFacts(MachineConfig* config);

}  // namespace host
}  // namespace platform
