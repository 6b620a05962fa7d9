#include "platform/host/host_facts_country.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/board/cp437.h"

namespace platform::host {
namespace {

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
            case 'x':
                if (depth < 2 && !dateFormat.empty()) {
                    out += Expand(dateFormat, dateFormat, depth + 1);
                    ++i;
                    continue;
                }
                break;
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
            case 'd':
            case 'e': kind = 'D'; break;
            case 'm':
            case 'b':
            case 'B':
            case 'h': kind = 'M'; break;
            case 'y':
            case 'Y':
            case 'C':
            case 'G':
            case 'g': kind = 'Y'; break;
            case 'H':
            case 'k':
                kind = 'h';
                f.twentyFourHours = true;
                break;
            case 'I':
            case 'l': kind = 'h'; break;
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

CountryConfig CountryFromLocale(const LocaleFacts& f) {
    CountryConfig c;  // the DOS default: the USA
    std::string prefix = f.telephonePrefix;
    prefix.erase(0, prefix.find_first_not_of("+0"));
    const int calling = std::atoi(prefix.c_str());
    if (calling <= 0) return c;  // the C locale knows no country
    c.code = uint16_t(calling);
    // Where DOS numbers a country other than the telephone does.
    static const std::set<std::string> LatinAmerica = {"AR", "BO", "CL", "CO", "CR", "CU", "DO",
                                                       "EC", "GT", "HN", "MX", "NI", "PA", "PE",
                                                       "PR", "PY", "SV", "UY", "VE"};
    if (f.language == "fr" && f.territory == "CA") c.code = 2;
    if (f.language == "es" && LatinAmerica.count(f.territory)) c.code = 3;
    if (f.language == "en" && f.territory != "US" && f.territory != "CA" && f.territory != "GB")
        c.code = 61;

    const Fields date = Scan(Expand(f.dateFormat, f.dateFormat));
    if (date.order.compare(0, 3, "DMY") == 0 ||
        (date.order.size() < 3 && !date.order.empty() && date.order[0] == 'D'))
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
    c.currencyFormat =
        uint8_t((f.currencyPrecedes == 0 ? 1 : 0) | (f.separatedBySpace == 1 ? 2 : 0));
    c.currencyDigits =
        uint8_t(f.fractionDigits >= 0 && f.fractionDigits < CHAR_MAX ? f.fractionDigits : 2);

    Separator(f.thousandsSeparator.empty() ? f.monetaryThousandsSeparator : f.thousandsSeparator,
              c.thousandsSeparator, ' ');
    Separator(f.decimalPoint, c.decimalSeparator, '.');
    std::strcpy(c.listSeparator, c.decimalSeparator[0] == ',' ? ";" : ",");
    return c;
}

}  // namespace platform::host
