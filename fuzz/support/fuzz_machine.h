#pragma once
// What every fuzz target shares: the test machine booted afresh for each input (a new
// temporary directory as the current directory, scripted keys, no terminal), and the
// way a target says that an input broke what must always hold.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzzing {

// A fresh machine with the screen set up, as at the start of a dialogue.
void BootForInput();
// The input as a file of the current directory.
void WriteInput(const char* name, const uint8_t* data, size_t size);
// Runs a dialogue until it returns, the scripted keys run out or the program ends.
void RunDialogue(const std::function<void()>& dialogue);
// Ends the run as a crash, which the fuzzer keeps, with what did not hold.
[[noreturn]] void Broken(const char* what);

}  // namespace fuzzing
