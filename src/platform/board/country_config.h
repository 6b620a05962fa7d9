#pragma once
// Configuration of the model PC: DOS country information.
#include <cstdint>

namespace platform {

// What INT 21h 38h reports; texts are code page 437 and NUL-terminated.
struct CountryConfig {
    bool available = true;    // false: DOS has no data for the country and answers error 2
    uint16_t code = 1;        // the country code, mostly the international dialling code
    uint16_t dateFormat = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char currency[5] = "$";
    char thousandsSeparator[2] = ",";
    char decimalSeparator[2] = ".";
    char dateSeparator[2] = "-";
    char timeSeparator[2] = ":";
    uint8_t currencyFormat = 0;  // bit 0: symbol follows the amount; bit 1: a blank between
    uint8_t currencyDigits = 2;
    uint8_t timeFormat = 0;  // bit 0: 24-hour clock
    char listSeparator[2] = ",";
};

}  // namespace platform
