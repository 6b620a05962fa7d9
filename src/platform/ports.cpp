#include "platform/ports.h"

#include <array>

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

void Out(uint16_t port, uint8_t value) {
    const Handler& h = Table[port];
    if (h.write) h.write(port, value);
}

}  // namespace platform::ports
