#include "platform/board/ports.h"

#include <array>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::ports {
namespace {
struct Handler {
    ReadFn read = nullptr;
    WriteFn write = nullptr;
};
std::array<Handler, 0x10000> Table;
}  // namespace

void Register(uint16_t port, ReadFn read, WriteFn write) { Table[port] = {read, write}; }

void Register(uint16_t first, uint16_t last, ReadFn read, WriteFn write) {
    for (uint32_t p = first; p <= last; ++p) Table[p] = {read, write};
}

void Reset() { Table.fill({}); }

uint8_t In(uint16_t port) {
    const Handler& h = Table[port];
    return h.read ? h.read(port) : 0xFF;
}

namespace {
// A port write on a PC is done in order: it waits for the instructions before it, and
// those after it wait for it. The timer's gate relies on that: the work between gate on
// and gate off neither starts before the gate has opened nor runs on into its closing,
// so the span of a burst is the work and the gate's own cost, not less.
inline void InOrder() {
#if defined(__x86_64__)
    _mm_lfence();
#endif
}
}  // namespace

void Out(uint16_t port, uint8_t value) {
    const Handler& h = Table[port];
    InOrder();
    if (h.write) h.write(port, value);
    InOrder();
}

}  // namespace platform::ports
