#pragma once
// I/O port dispatch: each chip registers its ports at boot. Unknown ports read FFh.
#include <cstdint>

namespace platform::ports {

using ReadFn = uint8_t (*)(uint16_t port);
using WriteFn = void (*)(uint16_t port, uint8_t value);

void Register(uint16_t port, ReadFn read, WriteFn write);
void Register(uint16_t first, uint16_t last, ReadFn read, WriteFn write);
void Reset();  // forget every device (boot)

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

}  // namespace platform::ports
