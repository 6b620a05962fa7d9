#pragma once
// What the DOS kernel leaves in low memory for those who look: the far jump of its
// CP/M-style entry at 0000:00C0h, the command interpreter's INT 2Eh vector, and the
// first memory control block where that version's kernel data keeps it.
namespace platform {
struct MachineConfig;
namespace dos {
// Runs after the memory chain exists (dos::Boot).
void BootKernel(const MachineConfig& config);
}  // namespace dos
}  // namespace platform
