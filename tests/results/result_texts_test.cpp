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
        {2.233, 8, " 0.02233"},  // a CLC loop on a modern host
        {1867, 8, "   18.67"},
        {1860, 8, "   18.60"},  // the trailing zero is a digit too
        {18670.4, 8, "   186.7"},
        {123456, 8, "    1235"},
        {99999, 8, "    1000"},    // rounds up into the next decade
        {1234567, 8, "   12346"},  // whole numbers keep every digit, no exponent
        {0.15, 8, "0.001500"},
        {0.015, 8, "0.000150"},  // 4 digits would need 9 columns
        {0.0015, 8, "1.500e-5"},
        {1e11, 8, ""},  // 10 digits: no room
        {1e9, 9, " 10000000"},
        {0, 8, ""},
        {-5, 8, ""},
        {NaN, 8, ""},
        {Inf, 8, ""},
    };
    for (const auto& c : cases) {
        const std::string s = results::PreciseValueText(c.hundredths, c.width);
        EXPECT_EQ(s, c.shown) << c.hundredths;
        if (!s.empty()) {
            EXPECT_EQ(int(s.size()), c.width) << c.hundredths;
        }
    }
}

TEST(ResultTexts, ScaledIndexesFitFiveColumns) {
    const struct {
        double index;
        const char* shown;
    } cases[] = {
        {0, " 0.00"},      {1, " 1.00"},      {11.7654, "11.77"}, {99.994, "99.99"},
        {99.996, "  100"}, {984.4, "  984"},  {999.4, "  999"},   {999.6, "1.00k"},
        {9840, "9.84k"},   {9996, "10.0k"},   {98440, "98.4k"},   {999400, " 999k"},
        {999600, "1.00M"}, {1.23e6, "1.23M"}, {999.4e6, " 999M"}, {999.6e6, ""},
        {-1, ""},          {NaN, ""},         {Inf, ""},
    };
    for (const auto& c : cases) {
        const std::string s = results::ScaledIndexText(c.index);
        EXPECT_EQ(s, c.shown) << c.index;
        if (!s.empty()) {
            EXPECT_EQ(int(s.size()), results::ScaledIndexWidth) << c.index;
        }
    }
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
