#pragma once
// The model PC's DOS: its services and its boot.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_streams.h"
#include "platform/dos/dos_system.h"

namespace platform {
struct MachineConfig;
namespace dos {
// Lays out the kernel, the command interpreter, the program with its environment and
// the free memory of the 640 KB arena as a chain of memory control blocks.
void Boot(const MachineConfig& config);
}  // namespace dos
}  // namespace platform
