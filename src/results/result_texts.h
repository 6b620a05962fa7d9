#pragma once
// The texts of a result row's value, index and ratio columns where the classic
// "%lu.%02lu" cannot show them: the precise form's numbers, and the test for a classic
// index that would run past its column.
#include <cstdint>
#include <string>

namespace results {

// Digits are rounded half away from zero on the value's decimal text (the shortest that
// reads back as the same double), so 1.185 becomes 1.19 although the nearest double is
// a little below 1.185.

// A precise value (hundredths of the row's unit, as the scores) in the row's unit with 4
// significant digits ("0.02233", "18.67", "1234"; "1.50e-5" for the very small), right
// aligned in `width` characters. Empty when it is no value (not above 0) or cannot be
// shown in that width.
std::string PreciseValueText(double hundredths, int width);

// An index or a ratio in five characters, with 3 significant digits: "0.154", " 12.3",
// "  984", "9.84k", "1.23M". Below 0.1 three decimals ("0.012", "0.000"), as five
// characters hold no more. Empty when it is no value or would need more (from 999.5M).
constexpr int ScaledIndexWidth = 5;
std::string ScaledIndexText(double index);

// The classic index text of value against base where it fits `width` characters; empty
// where there is no index or it would be wider.
std::string FittingIndexText(uint32_t value, uint32_t base, int width);

}  // namespace results
