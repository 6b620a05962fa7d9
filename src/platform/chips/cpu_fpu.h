#pragma once
// The host coprocessor's whole state, kept around a probe or a timed sequence that
// changes it (x86-64 only).
#include <cstdint>

namespace platform::cpu {

#if defined(__x86_64__)
struct alignas(16) FpuState {
    uint8_t bytes[112];
};

// FNSAVE also initialises the coprocessor.
inline void SaveFpu(FpuState& s) { asm volatile("fnsave %0" : "=m"(s) : : "memory"); }
inline void RestoreFpu(const FpuState& s) { asm volatile("frstor %0" : : "m"(s) : "memory"); }
#endif

}  // namespace platform::cpu
