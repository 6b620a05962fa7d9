#pragma once
// Code page 437 as Unicode, every one of the 256 codes with its glyph.
#include <cstdint>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(uint8_t code);
// A string of code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(const std::string& bytes);

}  // namespace platform
