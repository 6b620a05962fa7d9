#pragma once
// The model PC as a whole: boots every part from a config, the config of the real computer.
#include "platform/board/machine.h"

namespace platform {

// The real computer: gathered once from the host (terminal colours, memory, firmware...).
MachineConfig HostMachineConfig();

// Builds memory, ROM images, BIOS data, DOS and the devices from the config.
void Boot(const MachineConfig& config);

}  // namespace platform
