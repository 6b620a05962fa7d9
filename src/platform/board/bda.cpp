#include "platform/board/bda.h"

#include "platform/board/memory.h"

namespace platform::bda {
uint8_t GetByte(uint16_t f) { return mem::ReadByte(Segment, f); }
uint16_t GetWord(uint16_t f) { return mem::ReadWord(Segment, f); }
uint32_t GetDword(uint16_t f) { return mem::ReadDword(Segment, f); }
void SetByte(uint16_t f, uint8_t v) { mem::WriteByte(Segment, f, v); }
void SetWord(uint16_t f, uint16_t v) { mem::WriteWord(Segment, f, v); }
void SetDword(uint16_t f, uint32_t v) { mem::WriteDword(Segment, f, v); }
}  // namespace platform::bda
