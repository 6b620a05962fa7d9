#pragma once
// What the host's locale answers, the raw material of the DOS country record.
#include <string>

namespace platform::host {

// The locale's answers that the country record is made from.
struct LocaleFacts {
    std::string telephonePrefix;    // international calling code, "49"; "" in the C locale
    std::string language;           // "de"
    std::string territory;          // "DE"
    std::string dateFormat;         // D_FMT
    std::string timeFormat;         // T_FMT
    std::string currencySymbol;     // UTF-8
    std::string intCurrencySymbol;  // "EUR "
    int currencyPrecedes = 1;       // p_cs_precedes
    int separatedBySpace = 0;       // p_sep_by_space
    int fractionDigits = 2;         // frac_digits (CHAR_MAX: not given)
    std::string thousandsSeparator;
    std::string monetaryThousandsSeparator;
    std::string decimalPoint;
};
// The locale of this name ("" is the one the environment chooses); false when it
// cannot be loaded.
bool ReadLocaleFacts(const char* name, LocaleFacts* facts);

}  // namespace platform::host
