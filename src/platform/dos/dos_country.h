#pragma once
// DOS country information (INT 21h 38h).
#include <cstdint>

namespace platform::dos {

constexpr int CountryInfoSize = 34;

// INT 21h, 38h, AL = 00h: fills the buffer with the current country's record and
// returns AX, the country code; without data for the country the carry is set and
// AX is 2.
uint16_t GetCountryInfo(uint8_t buffer[CountryInfoSize], bool* carry = nullptr);

}  // namespace platform::dos
