#include "platform/dos/dos_country.h"

#include <cstring>

#include "platform/board/machine.h"
#include "platform/dos/dos_files.h"

namespace platform::dos {

uint16_t GetCountryInfo(uint8_t buffer[CountryInfoSize], bool* carry) {
    const CountryConfig& c = Config().country;
    if (!c.available) {
        if (carry) *carry = true;
        return ErrFileNotFound;  // DOS's answer for a country it has no data for
    }
    std::memset(buffer, 0, CountryInfoSize);
    buffer[0x00] = uint8_t(c.dateFormat);
    buffer[0x01] = uint8_t(c.dateFormat >> 8);
    std::memcpy(buffer + 0x02, c.currency, 5);
    buffer[0x06] = 0;
    std::memcpy(buffer + 0x07, c.thousandsSeparator, 2);
    std::memcpy(buffer + 0x09, c.decimalSeparator, 2);
    std::memcpy(buffer + 0x0B, c.dateSeparator, 2);
    std::memcpy(buffer + 0x0D, c.timeSeparator, 2);
    buffer[0x08] = buffer[0x0A] = buffer[0x0C] = buffer[0x0E] = 0;
    buffer[0x0F] = c.currencyFormat;
    buffer[0x10] = c.currencyDigits;
    buffer[0x11] = c.timeFormat;
    // 12h-15h: the far address of the case-map routine; nothing in this program calls it.
    std::memcpy(buffer + 0x16, c.listSeparator, 2);
    buffer[0x17] = 0;
    if (carry) *carry = false;
    return c.code;
}

}  // namespace platform::dos
