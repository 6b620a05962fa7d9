/*
 * Passes each target's requests on to the test machine: input bytes become a file with their
 * length kept, a program end inside a dialogue counts as a return, and Broken aborts the process.
 */
#include "fuzz/support/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/test_machine.h"

namespace fuzzing {

void BootForInput() { testmachine::BootScreen(); }

void WriteInput(const char* name, const uint8_t* data, size_t size) {
    testmachine::WriteFile(name, std::string(reinterpret_cast<const char*>(data), size));
}

void RunDialogue(const std::function<void()>& dialogue) {
    try {
        testmachine::Run(dialogue);
    } catch (const testmachine::ProgramEnded&) {
    }
}

void Broken(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
