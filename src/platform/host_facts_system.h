#pragma once
// What the host tells about its memory, firmware, display adapter, mouse and country
// settings, gathered once into the machine config. Every reader takes its paths or
// strings, so tests can hand it inputs of their own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/country_config.h"

namespace platform {
struct MachineConfig;
namespace host {

// Kilobytes of the RAM range that starts at address 0 in <memmap>/*/{start,end,type}
// (at most 640); 0 when the map says nothing.
uint16_t ReadBaseMemoryKb(const std::string& memmapDir);

// The memory above the first megabyte, clipped to the 16-bit kilobyte count of CMOS
// (below FFFFh, which the program takes for "none").
uint16_t ExtendedKbFromTotal(uint64_t totalBytes);

// The firmware's maker and release date from <dmi>/bios_vendor and bios_date
// (mm/dd/yyyy). False when the vendor cannot be read; *date is left alone when the
// date cannot.
bool ReadFirmware(const std::string& dmiDir, std::string* copyright, char date[9]);

// A notice for the video BIOS naming the host's display controller, from
// <pciDevices>/*/{class,vendor,device} and the first readable PCI name list; "" without
// a display controller.
std::string ReadDisplayAdapterText(const std::string& pciDevicesDir, const std::vector<std::string>& pciIdFiles);

// The most buttons (left, right, middle) of any mouse in <devices> (the format of
// /proc/bus/input/devices); 0 without a mouse. Key bitmaps are words of `wordBits`.
uint16_t ReadMouseButtons(const std::string& devicesFile, int wordBits = int(sizeof(long) * 8));

// The locale's answers that the country record is made from.
struct LocaleFacts {
    std::string telephonePrefix;  // international calling code, "49"; "" in the C locale
    std::string language;         // "de"
    std::string territory;        // "DE"
    std::string dateFormat;       // D_FMT
    std::string timeFormat;       // T_FMT
    std::string currencySymbol;   // UTF-8
    std::string intCurrencySymbol;  // "EUR "
    int currencyPrecedes = 1;     // p_cs_precedes
    int separatedBySpace = 0;     // p_sep_by_space
    int fractionDigits = 2;       // frac_digits (CHAR_MAX: not given)
    std::string thousandsSeparator;
    std::string monetaryThousandsSeparator;
    std::string decimalPoint;
};
// The locale of this name ("" is the one the environment chooses); false when it
// cannot be loaded.
bool ReadLocaleFacts(const char* name, LocaleFacts* facts);
CountryConfig CountryFromLocale(const LocaleFacts& facts);

// Memory, firmware texts, display adapter, mouse and country of this computer.
void AddMemoryRomMouseCountryFacts(MachineConfig* config);

}  // namespace host
}  // namespace platform
