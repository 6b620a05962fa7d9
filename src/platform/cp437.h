#pragma once
// Code page 437 as Unicode, every one of the 256 codes with its glyph.
#include <cstdint>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(uint8_t code);
// A string of code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(const std::string& bytes);

// The code page 437 byte that shows this character: printable ASCII as itself, others
// from 80h up; -1 when code page 437 has no glyph for it.
int UnicodeToCp437(char32_t c);
// UTF-8 to code page 437; characters without a glyph get a readable substitute or "?".
// False when any had no glyph.
bool Utf8ToCp437(const std::string& utf8, std::string* out);
// The same for text whose every glyph is known to be there (the program's own).
std::string Utf8ToCp437(const std::string& utf8);

}  // namespace platform
