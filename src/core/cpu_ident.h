#pragma once
// Processor and coprocessor identification by probing the processor's behaviour.
#include <cstdint>

namespace core {

// ProcessorType codes (stored in result files; never renumber).
enum : uint16_t {
    Cpu8088 = 0,
    Cpu80186 = 1,
    Cpu80286 = 2,
    Cpu80386 = 3,
    Cpu80486 = 4,
    Cpu8086 = 5,
    Cpu80188 = 6,
    CpuV20 = 7,
    CpuV30 = 8,
};
// CoprocessorType codes.
enum : uint16_t { CoNone = 0, Co8087 = 1, Co80287 = 2, Co80387 = 3, Co80486 = 4 };

constexpr int ProcessorTypeCount = 9;
constexpr int CoprocessorTypeCount = 5;
// Five characters each.
extern const char ProcessorNames[ProcessorTypeCount][6];
extern const char CoprocessorNames[CoprocessorTypeCount][6];

uint16_t DetectProcessor();    // cached after the first call
uint16_t DetectCoprocessor();  // probes on every call

// Forgets the cached processor type (a new machine was booted).
void ResetProcessorCache();

}  // namespace core
