#include "results/result_texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/catalogue.h"

namespace results {
namespace {

// A positive decimal number: 0.digits x 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

// The shortest decimal text of v (finite, not negative): the one that reads back as v.
Decimal DecimalOf(double v) {
    char text[40];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    const std::string s(text, r.ptr);  // "1.185e+03"
    const size_t e = s.find('e');
    return {s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : ""), std::atoi(s.c_str() + e + 1) + 1};
}

// d with n significant digits (n from 1), rounded half away from zero.
Decimal Significant(Decimal d, size_t n) {
    const bool up = d.digits.size() > n && d.digits[n] >= '5';
    d.digits.resize(n, '0');
    if (up) {
        size_t i = n;
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            d.digits.insert(0, 1, '1');
            d.digits.pop_back();
            ++d.point;
        }
    }
    return d;
}

// d with `decimals` digits behind the point (0: a whole number), rounded half away from
// zero.
std::string Fixed(const Decimal& d, int decimals) {
    const int keep = d.point + decimals;  // the digits of d that stay
    std::string n;                        // d x 10^decimals, a whole number
    for (int i = 0; i < keep; ++i) n += i < int(d.digits.size()) ? d.digits[size_t(i)] : '0';
    if (keep >= 0 && keep < int(d.digits.size()) && d.digits[size_t(keep)] >= '5') {
        size_t i = n.size();
        while (i > 0 && n[i - 1] == '9') n[--i] = '0';
        if (i > 0)
            ++n[i - 1];
        else
            n.insert(0, 1, '1');
    }
    if (int(n.size()) <= decimals) n.insert(0, size_t(decimals + 1) - n.size(), '0');
    if (decimals > 0) n.insert(n.size() - size_t(decimals), 1, '.');
    return n;
}

std::string RightAligned(const std::string& text, int width) {
    if (int(text.size()) >= width) return text;
    return std::string(size_t(width) - text.size(), ' ') + text;
}

}  // namespace

std::string PreciseValueText(double hundredths, int width) {
    if (!(hundredths > 0) || !std::isfinite(hundredths)) return "";
    Decimal units = DecimalOf(hundredths);
    units.point -= 2;  // on the decimal text: dividing by 100 in binary adds digits
    // From 1000 on every digit of the whole number stays: more than 4, never an exponent.
    if (Significant(units, 4).point > 3) {
        const std::string whole = Fixed(units, 0);
        return int(whole.size()) <= width ? RightAligned(whole, width) : "";
    }
    // Fewer digits only where 4 would not fit the column (a value of a fraction of a
    // nanosecond): the plain form, else the one with an exponent.
    for (size_t digits = 4; digits >= 1; --digits) {
        const Decimal d = Significant(units, digits);
        const std::string plain = Fixed(d, std::max(0, int(digits) - d.point));
        if (int(plain.size()) <= width) return RightAligned(plain, width);
        std::string exponent = d.digits.substr(0, 1);
        if (digits > 1) exponent += "." + d.digits.substr(1);
        exponent += "e" + std::to_string(d.point - 1);
        if (int(exponent.size()) <= width) return RightAligned(exponent, width);
    }
    return "";
}

std::string ScaledIndexText(double index) {
    if (!(index >= 0) || !std::isfinite(index)) return "";
    const Decimal exact = DecimalOf(index);
    Decimal d = Significant(exact, 3);
    if (d.point < 0 || index == 0) return Fixed(exact, 3);
    static const char* const Suffix[] = {"", "k", "M"};
    for (const char* suffix : Suffix) {
        if (d.point <= 3) return RightAligned(Fixed(d, 3 - d.point) + suffix, ScaledIndexWidth);
        d.point -= 3;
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
