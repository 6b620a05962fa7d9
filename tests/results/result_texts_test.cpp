// The value, index and ratio texts that the classic "%lu.%02lu" cannot give: each must
// keep its digits and fit its column.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/catalogue.h"
#include "results/result_texts.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(ResultTexts, PreciseValuesKeepFourDigitsInTheirColumn) {
    const struct {
        double hundredths;
        int width;
        const char* shown;
    } cases[] = {
        {2.233, 7, "0.02233"},  // a CLC loop on a modern host
        {1867, 7, "  18.67"},
        {1860, 7, "  18.60"},  // the trailing zero is a digit too
        {18670.4, 7, "  186.7"},
        {1866.5, 7, "  18.67"},  // halfway: away from zero, on the decimal value
        {0.18665, 7, "0.00187"},
        {123456, 7, "   1235"},
        {123450, 7, "   1235"},
        {99995, 7, "   1000"},    // rounds up into the next decade
        {1234567, 7, "  12346"},  // whole numbers keep every digit, no exponent
        {999999999, 7, ""},       // 8 digits: no room
        {1e9, 9, " 10000000"},
        {0.15, 8, "0.001500"},
        {0.15, 7, "0.00150"},    // 4 digits would need 8 columns
        {0.015, 8, "1.500e-4"},  // the exponent keeps the 4 digits
        {0.015, 7, "1.50e-4"},
        {0.0015, 7, "1.50e-5"},
        {0.000015, 4, "2e-7"},
        {0, 7, ""},
        {-5, 7, ""},
        {NaN, 7, ""},
        {Inf, 7, ""},
    };
    for (const auto& c : cases) {
        const std::string s = results::PreciseValueText(c.hundredths, c.width);
        EXPECT_EQ(s, c.shown) << c.hundredths << " in " << c.width;
        if (!s.empty()) {
            EXPECT_EQ(int(s.size()), c.width) << c.hundredths;
        }
    }
}

// Three significant digits at every magnitude, rounded half away from zero on the
// decimal value: the nearest doubles of 1.185 and 4.845 lie below them, yet both round up.
TEST(ResultTexts, ScaledIndexesHaveThreeDigitsInFiveColumns) {
    const struct {
        double index;
        const char* shown;
    } cases[] = {
        {0.154, "0.154"},
        {1, " 1.00"},
        {1.185, " 1.19"},
        {4.845, " 4.85"},
        {2.675, " 2.68"},
        {1.005, " 1.01"},
        {1.0049, " 1.00"},
        {9.995, " 10.0"},
        {11.7654, " 11.8"},
        {12.25, " 12.3"},
        {99.94, " 99.9"},
        {99.95, "  100"},
        {984.4, "  984"},
        {998.5, "  999"},
        {999.5, "1.00k"},
        {1185, "1.19k"},
        {4845, "4.85k"},
        {9840, "9.84k"},
        {9995, "10.0k"},
        {98440, "98.4k"},
        {999400, " 999k"},
        {999500, "1.00M"},
        {1.23e6, "1.23M"},
        {999.4e6, " 999M"},
        {999.5e6, ""},
        {4.3e9, ""},
        // Below 0.1 five characters hold three decimals.
        {0.09996, "0.100"},
        {0.0999, "0.100"},
        {0.0123, "0.012"},
        {0.0125, "0.013"},
        {0.00123, "0.001"},
        {0.0005, "0.001"},
        {0.0004, "0.000"},
        {0, "0.000"},
        {-1, ""},
        {NaN, ""},
        {Inf, ""},
    };
    for (const auto& c : cases) {
        const std::string s = results::ScaledIndexText(c.index);
        EXPECT_EQ(s, c.shown) << c.index;
        if (!s.empty()) {
            EXPECT_EQ(int(s.size()), results::ScaledIndexWidth) << c.index;
        }
    }
    // As the screens form them: a reference divided by a value.
    EXPECT_EQ(results::ScaledIndexText(21966.0 / 1867), " 11.8");
    EXPECT_EQ(results::ScaledIndexText(237.0 / 200), " 1.19");  // 1.185
}

// Values of damaged or hand-made files: the quotient must never wrap around in 32 bits.
TEST(ResultTexts, ClassicIndexesNeverWrapAndFitOrGiveWay) {
    const struct {
        uint32_t value, base;
        int width;
        const char* shown;
    } cases[] = {
        {1867, 21966, 5, "11.76"},
        {1, 43750, 9, "43750.00"},  // the documented widening
        {1, 43750, 6, ""},
        {1233, 500000000, 9, "405515.00"},  // 32 bits made it 22346.80
        {1, 999999, 9, "999999.00"},
        {1, 10000000, 9, ""},   // 11 characters
        {1, 500000000, 9, ""},  // the quotient is past 32 bits
        {0, 5, 9, ""},
        {5, 0xFFFFFFFF, 9, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(results::FittingIndexText(c.value, c.base, c.width), c.shown)
            << c.value << " " << c.base;

    uint32_t q = 0;
    EXPECT_TRUE(core::IndexOf(1233, 500000000, &q));
    EXPECT_EQ(q, 40551500u);
    EXPECT_TRUE(core::IndexOf(100, 0xFFFFFFFE, &q));
    EXPECT_EQ(q, 0xFFFFFFFEu);
    EXPECT_FALSE(core::IndexOf(99, 0xFFFFFFFE, &q));
}

}  // namespace
