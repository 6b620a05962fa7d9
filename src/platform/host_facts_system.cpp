#include "platform/host_facts_system.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/machine.h"

namespace platform::host {
namespace {

namespace fs = std::filesystem;


bool ParseNumber(const std::string& s, uint64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    if (errno || end == s.c_str() || *end) return false;
    *v = n;
    return true;
}

// ROM texts are plain ASCII: the ROM scan stops at the first byte above 7Eh.
std::string Ascii(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    return out;
}

// The date or time format with the composite conversions written out.
std::string Expand(const std::string& format, const std::string& dateFormat, int depth = 0) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char c = format[i + 1];
        const char* with = nullptr;
        switch (c) {
            case 'D': with = "%m/%d/%y"; break;
            case 'F': with = "%Y-%m-%d"; break;
            case 'T': with = "%H:%M:%S"; break;
            case 'R': with = "%H:%M"; break;
            case 'r': with = "%I:%M:%S %p"; break;
            case 'x': if (depth < 2 && !dateFormat.empty()) { out += Expand(dateFormat, dateFormat, depth + 1); ++i; continue; } break;
            default: break;
        }
        if (with) {
            out += with;
        } else {
            out += '%';
            out += c;
        }
        ++i;
    }
    return out;
}

// The fields of a format in order: letters D, M, Y, h (hours), n (minutes), with the
// text between the first two.
struct Fields {
    std::string order;
    std::string firstSeparator;
    bool twentyFourHours = false;
};

Fields Scan(const std::string& format) {
    Fields f;
    std::string between;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            if (f.order.size() == 1) between += format[i];
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-_0^#EO123456789", format[j])) ++j;
        if (j >= format.size()) break;
        char kind = 0;
        switch (format[j]) {
            case 'd': case 'e': kind = 'D'; break;
            case 'm': case 'b': case 'B': case 'h': kind = 'M'; break;
            case 'y': case 'Y': case 'C': case 'G': case 'g': kind = 'Y'; break;
            case 'H': case 'k': kind = 'h'; f.twentyFourHours = true; break;
            case 'I': case 'l': kind = 'h'; break;
            case 'M': kind = 'n'; break;
            default: break;
        }
        if (kind && f.order.find(kind) == std::string::npos) {
            if (f.order.size() == 1) f.firstSeparator = between;
            f.order += kind;
        }
        i = j;
    }
    return f;
}

// One character of code page 437 for a separator; `fallback` when there is none.
void Separator(const std::string& utf8, char out[2], char fallback) {
    std::string cp;
    Utf8ToCp437(utf8, &cp);
    out[0] = cp.size() == 1 && cp[0] != '?' ? cp[0] : cp.empty() ? 0 : fallback;
    out[1] = 0;
}

}  // namespace

uint16_t ReadBaseMemoryKb(const std::string& memmapDir) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(memmapDir, ec)) {
        uint64_t start = 0, end = 0;
        if (!ParseNumber(ReadFirstLine(e.path() / "start"), &start) || start != 0) continue;
        if (!ParseNumber(ReadFirstLine(e.path() / "end"), &end)) continue;
        if (ReadFirstLine(e.path() / "type") != "System RAM") continue;
        return uint16_t(std::min<uint64_t>((end + 1) / 1024, 640));
    }
    return 0;
}

uint16_t ExtendedKbFromTotal(uint64_t totalBytes) {
    const uint64_t kb = totalBytes / 1024;
    // FFFFh would read back as "no figure" on the RAM/ROM page: a big memory shows as
    // the largest figure the page can tell.
    return kb <= 1024 ? 0 : uint16_t(std::min<uint64_t>(kb - 1024, 0xFFFE));
}

bool ReadFirmware(const std::string& dmiDir, std::string* copyright, char date[9]) {
    const std::string vendor = Ascii(ReadFirstLine(fs::path(dmiDir) / "bios_vendor"));
    const std::string when = ReadFirstLine(fs::path(dmiDir) / "bios_date");
    std::string year;
    // mm/dd/yyyy, as the firmware tables keep it.
    if (when.size() == 10 && when[2] == '/' && when[5] == '/' &&
        std::all_of(when.begin(), when.end(), [](char c) { return c == '/' || (c >= '0' && c <= '9'); })) {
        std::memcpy(date, when.data(), 6);
        date[6] = when[8];
        date[7] = when[9];
        date[8] = 0;
        year = when.substr(6);
    }
    if (vendor.empty()) return false;
    *copyright = "Copyright (C) " + (year.empty() ? "" : year + " ") + vendor;
    return true;
}

std::string ReadDisplayAdapterText(const std::string& pciDevicesDir, const std::vector<std::string>& pciIdFiles) {
    std::error_code ec;
    std::set<fs::path> devices;
    for (auto& e : fs::directory_iterator(pciDevicesDir, ec)) devices.insert(e.path());
    for (const fs::path& d : devices) {
        uint64_t cls = 0, vendor = 0, device = 0;
        if (!ParseNumber(ReadFirstLine(d / "class"), &cls) || (cls >> 16) != 0x03) continue;
        ParseNumber(ReadFirstLine(d / "vendor"), &vendor);
        ParseNumber(ReadFirstLine(d / "device"), &device);
        char id[16];
        std::snprintf(id, sizeof id, "%04x", unsigned(vendor & 0xFFFF));
        std::string name;
        for (const std::string& file : pciIdFiles) {
            std::ifstream in(file);
            std::string line;
            // Vendor lines start in the first column: "8086  Intel Corporation".
            while (name.empty() && std::getline(in, line))
                if (line.compare(0, 4, id) == 0 && line.size() > 6 && line[4] == ' ') name = line.substr(6);
            if (!name.empty()) break;
        }
        char text[200];
        std::snprintf(text, sizeof text, "Copyright %s display adapter %04X:%04X", name.empty() ? "PCI" : Ascii(name).c_str(),
                      unsigned(vendor & 0xFFFF), unsigned(device & 0xFFFF));
        return text;
    }
    return "";
}

uint16_t ReadMouseButtons(const std::string& devicesFile, int wordBits) {
    std::ifstream in(devicesFile);
    std::string line, keys;
    bool mouse = false;
    uint16_t most = 0;
    auto finish = [&] {
        if (mouse) {
            // The bitmap is printed most significant word first; BTN_LEFT is bit 110h.
            std::vector<uint64_t> words;
            std::istringstream ws(keys);
            std::string w;
            while (ws >> w) words.push_back(std::strtoull(w.c_str(), nullptr, 16));
            uint16_t buttons = 0;
            for (int bit = 0x110; bit <= 0x112; ++bit) {
                const size_t index = size_t(bit / wordBits);
                if (index < words.size() && ((words[words.size() - 1 - index] >> (bit % wordBits)) & 1)) ++buttons;
            }
            most = std::max(most, buttons);
        }
        mouse = false;
        keys.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            finish();
        } else if (line.compare(0, 12, "H: Handlers=") == 0) {
            std::istringstream hs(line.substr(12));
            std::string h;
            while (hs >> h) mouse = mouse || h.compare(0, 5, "mouse") == 0;
        } else if (line.compare(0, 7, "B: KEY=") == 0) {
            keys = line.substr(7);
        }
    }
    finish();
    return most;
}

bool ReadLocaleFacts(const char* name, LocaleFacts* f) {
    locale_t loc = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (!loc) return false;
    f->telephonePrefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
    f->language = nl_langinfo_l(_NL_ADDRESS_LANG_AB, loc);
    f->territory = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB2, loc);
    f->dateFormat = nl_langinfo_l(D_FMT, loc);
    f->timeFormat = nl_langinfo_l(T_FMT, loc);
    // localeconv answers for the thread's locale.
    locale_t previous = uselocale(loc);
    const lconv* lc = localeconv();
    f->currencySymbol = lc->currency_symbol;
    f->intCurrencySymbol = lc->int_curr_symbol;
    f->currencyPrecedes = lc->p_cs_precedes;
    f->separatedBySpace = lc->p_sep_by_space;
    f->fractionDigits = lc->frac_digits;
    f->thousandsSeparator = lc->thousands_sep;
    f->monetaryThousandsSeparator = lc->mon_thousands_sep;
    f->decimalPoint = lc->decimal_point;
    uselocale(previous);
    freelocale(loc);
    return true;
}

CountryConfig CountryFromLocale(const LocaleFacts& f) {
    CountryConfig c;  // the DOS default: the USA
    std::string prefix = f.telephonePrefix;
    prefix.erase(0, prefix.find_first_not_of("+0"));
    const int calling = std::atoi(prefix.c_str());
    if (calling <= 0) return c;  // the C locale knows no country
    c.code = uint16_t(calling);
    // Where DOS numbers a country other than the telephone does.
    static const std::set<std::string> LatinAmerica = {"AR", "BO", "CL", "CO", "CR", "CU", "DO", "EC", "GT",
                                                       "HN", "MX", "NI", "PA", "PE", "PR", "PY", "SV", "UY", "VE"};
    if (f.language == "fr" && f.territory == "CA") c.code = 2;
    if (f.language == "es" && LatinAmerica.count(f.territory)) c.code = 3;
    if (f.language == "en" && f.territory != "US" && f.territory != "CA" && f.territory != "GB") c.code = 61;

    const Fields date = Scan(Expand(f.dateFormat, f.dateFormat));
    if (date.order.compare(0, 3, "DMY") == 0 || (date.order.size() < 3 && !date.order.empty() && date.order[0] == 'D'))
        c.dateFormat = 1;
    else if (!date.order.empty() && date.order[0] == 'Y')
        c.dateFormat = 2;
    else if (!date.order.empty() && date.order[0] == 'D')
        c.dateFormat = 1;
    else
        c.dateFormat = 0;
    Separator(date.firstSeparator, c.dateSeparator, '/');
    if (!c.dateSeparator[0]) std::strcpy(c.dateSeparator, "/");

    const Fields time = Scan(Expand(f.timeFormat, f.dateFormat));
    Separator(time.firstSeparator, c.timeSeparator, ':');
    if (!c.timeSeparator[0]) std::strcpy(c.timeSeparator, ":");
    c.timeFormat = time.twentyFourHours ? 1 : 0;

    // The symbol, or the international code where code page 437 cannot show it.
    std::string symbol;
    if (!Utf8ToCp437(f.currencySymbol, &symbol) || symbol.size() > 4) {
        symbol = f.intCurrencySymbol.substr(0, 3);
        while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
    }
    std::memset(c.currency, 0, sizeof c.currency);
    std::memcpy(c.currency, symbol.data(), std::min<size_t>(symbol.size(), 4));
    c.currencyFormat = uint8_t((f.currencyPrecedes == 0 ? 1 : 0) | (f.separatedBySpace == 1 ? 2 : 0));
    c.currencyDigits = uint8_t(f.fractionDigits >= 0 && f.fractionDigits < CHAR_MAX ? f.fractionDigits : 2);

    Separator(f.thousandsSeparator.empty() ? f.monetaryThousandsSeparator : f.thousandsSeparator,
              c.thousandsSeparator, ' ');
    Separator(f.decimalPoint, c.decimalSeparator, '.');
    std::strcpy(c.listSeparator, c.decimalSeparator[0] == ',' ? ";" : ",");
    return c;
}

void AddMemoryRomMouseCountryFacts(MachineConfig* c) {
    if (uint16_t base = ReadBaseMemoryKb("/sys/firmware/memmap")) c->baseMemoryKb = base;
    struct sysinfo si{};
    c->cmos.extendedMemoryKb = sysinfo(&si) == 0 ? ExtendedKbFromTotal(uint64_t(si.totalram) * si.mem_unit) : 0;
    ReadFirmware("/sys/class/dmi/id", &c->rom.systemCopyright, c->romDate);
    const std::string display = ReadDisplayAdapterText(
        "/sys/bus/pci/devices", {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"});
    if (!display.empty()) c->rom.videoCopyright = display;
    c->video.activeDisplay = c->startVideoMode == 7 ? 0x07 : 0x08;
    c->mouse.buttons = ReadMouseButtons("/proc/bus/input/devices");
    LocaleFacts facts;
    if (ReadLocaleFacts("", &facts)) c->country = CountryFromLocale(facts);
}

}  // namespace platform::host
