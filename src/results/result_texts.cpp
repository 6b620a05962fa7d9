#include "results/result_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/catalogue.h"

namespace results {
namespace {

std::string Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string Format(const char* format, int precision, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, precision, v);
    return text;
}

std::string RightAligned(const std::string& text, int width) {
    if (int(text.size()) >= width) return text;
    return std::string(size_t(width) - text.size(), ' ') + text;
}

// "%#.*g" keeps the trailing zeros of the significant digits ("0.5000"), but also a bare
// decimal point ("1234.") and a two-digit exponent ("1.500e-05"): both cost a column.
std::string Significant(double v, int digits) {
    std::string s = Format("%#.*g", digits, v);
    const size_t e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e + 1);
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    if (exponent.empty()) return mantissa;
    const char sign = exponent[0];
    size_t first = 1;
    while (first + 1 < exponent.size() && exponent[first] == '0') ++first;
    return mantissa + "e" + (sign == '-' ? "-" : "") + exponent.substr(first);
}

}  // namespace

std::string PreciseValueText(double hundredths, int width) {
    if (!(hundredths > 0) || !std::isfinite(hundredths)) return "";
    const double units = hundredths / 100;
    // From 1000 on every digit of the whole number stays: more than 4, never an exponent.
    if (units >= 999.95) {
        const std::string whole = Format("%.0f", units);
        return int(whole.size()) <= width ? RightAligned(whole, width) : "";
    }
    // Fewer digits only where 4 would not fit the column (a value of a fraction of a
    // nanosecond).
    for (int digits = 4; digits >= 1; --digits) {
        const std::string s = Significant(units, digits);
        if (int(s.size()) <= width) return RightAligned(s, width);
    }
    return "";
}

std::string ScaledIndexText(double index) {
    if (!(index >= 0) || !std::isfinite(index)) return "";
    if (index < 99.995) return Format("%5.2f", index);
    static const char* const Suffix[] = {"", "k", "M"};
    double scaled = index;
    for (const char* suffix : Suffix) {
        if (scaled < 999.5) {
            // Rounded to 3 significant digits, so that 9.996k reads "10.0k", not "10.00k".
            const int decimals = *suffix == '\0' ? 0 : scaled < 9.995 ? 2 : scaled < 99.95 ? 1 : 0;
            return RightAligned(Format("%.*f", decimals, scaled) + suffix, ScaledIndexWidth);
        }
        scaled /= 1000;
    }
    return "";
}

std::string FittingIndexText(uint32_t value, uint32_t base, int width) {
    char text[16];
    if (uint32_t q = 0; !core::IndexOf(value, base, &q)) return "";
    core::IndexText(value, base, text);
    return int(std::strlen(text)) <= width ? text : "";
}

}  // namespace results
