#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hwinfo/misc_queries.h"
#include "hwinfo/pages.h"
#include "platform/board/memory.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

void ShowWith(const platform::MachineConfig& cfg) {
    tmach::Boot(cfg);
    ui::InitScreen();
    // No key is queued, so false means that the page waits at its pause, with its own help topic
    // still set.
    EXPECT_FALSE(tmach::Run(hwinfo::ShowMiscellaneousInfo));
    EXPECT_STREQ(ui::CurrentHelpTopic, "MISCELLANEOUS");
}

// A row's text from column 1 to the right frame line, trailing blanks dropped.
std::string Inner(int row) {
    std::string s = tmach::RowText(row, 1, 78);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(MiscPage, LayoutWithUsaCountryData) {
    auto cfg = tmach::TestConfig();
    cfg.dosMajor = 3;
    cfg.dosMinor = 30;
    cfg.mouse.buttons = 2;
    ShowWith(cfg);
    EXPECT_NE(tmach::RowText(0).find("╡Miscellaneous System Information╞"), std::string::npos);
    for (int r : {2, 5, 8, 10, 20}) EXPECT_EQ(tmach::RowText(r, 0, 2), "╟─") << r;
    EXPECT_EQ(Inner(3).substr(0, 33), " The central processing unit is I");
    EXPECT_EQ(Inner(6), " The DOS version is 3.30.");
    EXPECT_EQ(Inner(9), " A Microsoft Mouse Is Attached.");
    const char* country[] = {
        " Country-dependent information as reported by DOS:",
        "   The current country code is 1.",
        "   Date/Time format is USA Standard HH:MM:SS MM/DD/YY.",
        "   The currency symbol is \"$\" and it precedes the currency amount.",
        "   Other settings are as follows:",
        "     Thousands separator . . . . \",\"",
        "     Decimal separator . . . . . \".\"",
        "     Date separator  . . . . . . \"-\"",
        "     Time separator  . . . . . . \":\"",
    };
    // The plus binds tighter than the shift, so a failure message carries the row number, 11 to
    // 19.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Inner(11 + i), country[i]) << 11 + i;
    EXPECT_EQ(ui::GetCursorPos() >> 8, 24);  // the pause keeps its own cursor
    tmach::Keys({key::Space});
    ui::CurrentHelpTopic = "CALLER";
    EXPECT_TRUE(tmach::Run(hwinfo::ShowMiscellaneousInfo));
    EXPECT_STREQ(ui::CurrentHelpTopic, "CALLER");  // the page gives its caller's topic back
}

TEST(MiscPage, MemoryBelowTheProgramAndDosFiveZero) {
    ShowWith(tmach::TestConfig());
    EXPECT_EQ(Inner(6), " The DOS version is 5.0.");
    // The program's code starts behind the kernel, COMMAND.COM, the environment and the
    // prefix: in the test machine 18 KB and a bit, rounded up.
    const std::string line = Inner(7);
    // With the prefix at 04480h, as the memory block page lists it, the code starts 100h bytes
    // later at 04580h. That is 17792 bytes or about 17.4 KB, which rounds up to 18.
    EXPECT_EQ(line, " 18 kb of memory taken up by DOS and device drivers and resident utilities.");
}

TEST(MiscPage, CountryStatusTwoHidesTheWholeBlock) {
    // DOS without data for the country, and a country whose code really is 2: the
    // answer reads the same, so both hide the block.
    for (bool available : {false, true}) {
        auto cfg = tmach::TestConfig();
        cfg.country.available = available;
        cfg.country.code = 2;
        ShowWith(cfg);
        EXPECT_EQ(tmach::RowText(10, 0, 2), "╟─");
        // Between the frame line in row 10 and the prompt in row 24 nothing may be printed, not
        // even the heading of the block.
        for (int r = 11; r < 24; ++r) EXPECT_EQ(Inner(r), "") << r << " " << available;
        EXPECT_EQ(tmach::RowText(24, 24, 27), "Press Space Bar To Continue");
    }
}

TEST(MiscPage, CurrencyPositionDateFormatsAndSeparatorsAsDosGivesThem) {
    // A currency format of 0 puts the symbol before the amount; 1 and 3, which both have the
    // lowest bit set, put it after. Date format 7 is one the page has no name for. Byte 9Ch is the
    // pound sign in code page 437, and the row text comes back as UTF-8. The currency sentence is
    // initialised before the date sentence, since row14 is declared before row13.
    struct Case {
        uint8_t currencyFormat;
        uint16_t dateFormat;
        const char* currency;
        const char* thousands;
        const char* row14;
        const char* row13;
    } cases[] = {
        {0, 1, "DM", ".", "   The currency symbol is \"DM\" and it precedes the currency amount.",
         "   Date/Time format is Europe Standard HH:MM:SS DD/MM/YY."},
        {1, 2, "EUR", "",
         "   The currency symbol is \"EUR\" and it comes after the currency amount.",
         "   Date/Time format is Japan Standard YY/MM/DD HH:MM:SS."},
        {3, 7, "\x9C", " ",
         "   The currency symbol is \"£\" and it comes after the currency amount.",
         "   Date/Time format is <unknown>."},
    };
    for (const Case& c : cases) {
        auto cfg = tmach::TestConfig();
        cfg.country.code = 49;
        cfg.country.currencyFormat = c.currencyFormat;
        cfg.country.dateFormat = c.dateFormat;
        std::strcpy(cfg.country.currency, c.currency);
        std::strcpy(cfg.country.thousandsSeparator, c.thousands);
        ShowWith(cfg);
        EXPECT_EQ(Inner(12), "   The current country code is 49.");
        EXPECT_EQ(Inner(13), c.row13);
        EXPECT_EQ(Inner(14), c.row14);
        EXPECT_EQ(Inner(16),
                  std::string("     Thousands separator . . . . \"") + c.thousands + "\"");
    }
}

TEST(DetectMouse, VectorChecksAndButtonCounts) {
    // The button count alone picks the sentence: 2 and 3 have a make to go with them, 1 and 4 do
    // not, and 0 reads as no mouse.
    struct Case {
        uint16_t buttons;
        const char* sentence;
    } cases[] = {
        {0, " No Mouse Attached."},
        {1, " Mouse Of Unidentifiable Type Is Attached."},
        {2, " A Microsoft Mouse Is Attached."},
        {3, " A Mouse Systems Mouse Is Attached."},
        {4, " Mouse Of Unidentifiable Type Is Attached."},
    };
    for (const Case& c : cases) {
        auto cfg = tmach::TestConfig();
        cfg.mouse.buttons = c.buttons;
        ShowWith(cfg);
        EXPECT_EQ(Inner(9), c.sentence) << c.buttons;
        EXPECT_EQ(hwinfo::DetectMouse(), c.buttons);
    }
    // A vector of 0000:0000, or one at a bare IRET, means no driver, whatever is loaded.
    auto cfg = tmach::TestConfig();
    cfg.mouse.buttons = 2;
    tmach::Boot(cfg);
    const uint8_t zero[4] = {0, 0, 0, 0};
    // Vector 33h is the four bytes at CCh, offset first. Only memory changes here and the driver
    // stays configured with two buttons, so an answer of 0 comes from the check of the vector.
    platform::mem::PokeBlock(0x33 * 4, zero, 4);
    EXPECT_EQ(hwinfo::DetectMouse(), 0);
    const uint8_t toIret[4] = {0x00, 0x01, 0x00, 0x20};  // 2000:0100
    platform::mem::PokeBlock(0x33 * 4, toIret, 4);
    // 2000:0100 is 20100h as a linear address, and CFh is the opcode of IRET.
    platform::mem::Poke(0x20100, 0xCF);
    EXPECT_EQ(hwinfo::DetectMouse(), 0);
    platform::mem::Poke(0x20100, 0xEB);  // something else there: the driver is asked
    EXPECT_EQ(hwinfo::DetectMouse(), 2);
}

}  // namespace

namespace {

TEST(MiscPage, ProcessorAndCoprocessorSentences) {
    auto cfg = tmach::TestConfig();
    ShowWith(cfg);
    EXPECT_EQ(Inner(3), " The central processing unit is Intel 80386.");
    EXPECT_EQ(Inner(4), " There is also a 80387 math coprocessor installed.");
    // An 80486 names its built-in coprocessor in a sentence of its own.
    cfg.cpu.alignmentCheckKept = true;
    ShowWith(cfg);
    EXPECT_EQ(Inner(3), " The central processing unit is Intel 80486.");
    EXPECT_EQ(Inner(4), " On the 486 there is a math coprocessor built-in.");
    // The same configuration is used from step to step, so it has to become an 80386 again before
    // the coprocessor is taken away.
    cfg.cpu.alignmentCheckKept = false;
    cfg.cpu.controlWordFeni = platform::CpuConfig::NoStore;
    cfg.cpu.controlWordFinit = platform::CpuConfig::NoStore;
    cfg.cpu.statusWord = platform::CpuConfig::NoStore;
    ShowWith(cfg);
    EXPECT_EQ(Inner(4), " There is no math coprocessor.");
}

}  // namespace
