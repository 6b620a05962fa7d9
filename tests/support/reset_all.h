#pragma once
namespace testmachine {
// Puts every subsystem's global state back to its value at program start.
void ResetProgramState();
}  // namespace testmachine
