#pragma once
// Code page 437 as Unicode, every one of the 256 codes with its glyph.
#include <cstdint>
#include <string>

namespace platform {

char32_t Cp437ToUnicode(uint8_t code);
// Appends one character (U+0000 to U+FFFF: every glyph of code page 437) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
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
// Text that leaves the program as UTF-8 and must come back byte for byte (names in a
// file): as Cp437ToUtf8, except that FFh is U+00A0, the no-break space it stands for,
// where the screen shows it as a plain blank.
std::string Cp437ToUtf8Exact(const std::string& bytes);
// Its inverse, for text without code 0: every character must be the glyph of one code
// 01h-FFh. False when one is not, or the UTF-8 is broken.
bool Utf8ToCp437Exact(const std::string& utf8, std::string* out);

}  // namespace platform
