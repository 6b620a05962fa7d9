#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "hwinfo/memory_queries.h"
#include "platform/board/cp437.h"
#include "platform/board/machine.h"
#include "platform/host/host_facts_system.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace host = platform::host;
namespace fs = std::filesystem;

namespace {

// A scratch tree in the test machine's temporary directory.
void Put(const std::string& path, const std::string& text) {
    // The path is relative to the temporary directory. An existing file is truncated, which lets a
    // test replace one entry and read the tree again.
    fs::path p = fs::path(tmach::TempDir()) / path;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
// Only builds the path and creates nothing, so a name not yet written serves as the missing
// source.
std::string At(const std::string& path) { return (fs::path(tmach::TempDir()) / path).string(); }

// The end address is inclusive, as in the kernel's own map: 0x0 to 0x9fbff is 0x9fc00 bytes, or
// 639 KB.
void MapEntry(const std::string& n, const char* start, const char* end, const char* type) {
    Put("memmap/" + n + "/start", std::string(start) + "\n");
    Put("memmap/" + n + "/end", std::string(end) + "\n");
    Put("memmap/" + n + "/type", std::string(type) + "\n");
}

TEST(HostFacts, BaseMemoryFromTheFirmwareMemoryMap) {
    tmach::Boot();
    EXPECT_EQ(host::ReadBaseMemoryKb(At("memmap")), 0);  // no map at all
    // RAM that starts at 1 MB adds nothing to base memory, and the range at address 0 counts only
    // once its type is System RAM.
    MapEntry("1", "0x100000", "0xbfffffff", "System RAM");
    MapEntry("0", "0x0", "0x9fbff", "Reserved");
    EXPECT_EQ(host::ReadBaseMemoryKb(At("memmap")), 0);
    MapEntry("0", "0x0", "0x9fbff", "System RAM");
    EXPECT_EQ(host::ReadBaseMemoryKb(At("memmap")), 639);
    // This range is 1024 KB long, but base memory stops at 640.
    MapEntry("0", "0x0", "0xfffff", "System RAM");
    EXPECT_EQ(host::ReadBaseMemoryKb(At("memmap")), 640);
}

TEST(HostFacts, ExtendedMemoryClippedToTheCmosFigure) {
    EXPECT_EQ(host::ExtendedKbFromTotal(24ull << 30), 65534);  // FFFFh would show as dashes
    // The first megabyte is not extended memory: 16384 KB less 1024 leaves 15360. A total below 1
    // MB must give 0 and not wrap round.
    EXPECT_EQ(host::ExtendedKbFromTotal(16ull << 20), 15360);
    EXPECT_EQ(host::ExtendedKbFromTotal(640ull << 10), 0);
}

TEST(HostFacts, FirmwareVendorAndDate) {
    tmach::Boot();
    // Both outputs start with known values, to show that a failed read leaves them untouched.
    std::string text = "unchanged";
    char date[9] = "06/10/85";
    EXPECT_FALSE(host::ReadFirmware(At("dmi"), &text, date));  // some virtual machines have none
    EXPECT_EQ(text, "unchanged");
    EXPECT_STREQ(date, "06/10/85");
    Put("dmi/bios_vendor", "SeaBIOS\n");
    Put("dmi/bios_date", "2014-04-01\n");  // not the firmware tables' form: the date stays
    // A date in another form is not a failure: the vendor is still taken, but the notice then
    // carries no year.
    EXPECT_TRUE(host::ReadFirmware(At("dmi"), &text, date));
    EXPECT_EQ(text, "Copyright (C) SeaBIOS");
    EXPECT_STREQ(date, "06/10/85");
    Put("dmi/bios_vendor", "American Megatrends Inc.\n");
    Put("dmi/bios_date", "12/01/2006\n");
    EXPECT_TRUE(host::ReadFirmware(At("dmi"), &text, date));
    // The notice takes the four-digit year, while the date keeps two digits to fit eight
    // characters and the terminator.
    EXPECT_EQ(text, "Copyright (C) 2006 American Megatrends Inc.");
    EXPECT_STREQ(date, "12/01/06");

    // Boot with them: the RAM/ROM page's search finds the notice and the date check passes.
    auto cfg = tmach::TestConfig();
    cfg.rom.systemCopyright = text;
    // Nine bytes, so that the terminator goes along.
    std::memcpy(cfg.romDate, date, 9);
    tmach::Boot(cfg);
    char found[300];
    hwinfo::RomCopyrightText(0xFC00, 0x4000, found, sizeof found);
    EXPECT_STREQ(found, "(C) 2006 American Megatrends Inc.");
    hwinfo::RomDateText(0xFE00, 0x2000, found);
    EXPECT_STREQ(found, "12/01/06");
}

TEST(HostFacts, DisplayAdapterNamedFromThePciList) {
    tmach::Boot();
    // PCI class 06 is a bridge; only a device of class 03, a display controller, gives a text.
    Put("pci/0000:00:00.0/class", "0x060000\n");
    Put("pci/0000:00:00.0/vendor", "0x8086\n");
    EXPECT_EQ(host::ReadDisplayAdapterText(At("pci"), {At("pci.ids")}), "");
    Put("pci/0000:00:02.0/class", "0x030000\n");
    Put("pci/0000:00:02.0/vendor", "0x1234\n");
    Put("pci/0000:00:02.0/device", "0x1111\n");
    EXPECT_EQ(host::ReadDisplayAdapterText(At("pci"), {At("pci.ids")}),
              "Copyright PCI display adapter 1234:1111");
    // Vendor lines start at the margin and device lines with a tab. Only the vendor's name enters
    // the text; a list that cannot be opened is passed over for the next.
    Put("pci.ids", "# list\n1233  Other\n1234  Technical Corp.\n\t1111  Display\n");
    EXPECT_EQ(host::ReadDisplayAdapterText(At("pci"), {At("missing"), At("pci.ids")}),
              "Copyright Technical Corp. display adapter 1234:1111");
}

TEST(HostFacts, MouseButtonsFromTheInputDevices) {
    tmach::Boot();
    EXPECT_EQ(host::ReadMouseButtons(At("devices")), 0);
    const std::string keyboard =
        "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\nN: Name=\"AT Keyboard\"\n"
        "H: Handlers=sysrq kbd event0 leds\nB: KEY=402000000 3803078f800d001 feffffdfffefffff "
        "fffffffffffffffe\n\n";
    // Words of the bitmap run from highest to lowest. Here 10000 is word 4 of 64 bits, so its bit
    // 16 is key 4*64+16 = 272, the left button.
    const std::string pad =
        "N: Name=\"Touchpad\"\nH: Handlers=mouse1 event5\nB: KEY=e520 10000 0 0 0 0\n\n";
    // 70000 sets bits 16 to 18 of the same word: keys 272 to 274, three buttons.
    const std::string mouse =
        "N: Name=\"USB Mouse\"\nH: Handlers=mouse0 event3\nB: KEY=70000 0 0 0 0\n";
    Put("devices", keyboard);
    EXPECT_EQ(host::ReadMouseButtons(At("devices")), 0);
    Put("devices", keyboard + pad);
    EXPECT_EQ(host::ReadMouseButtons(At("devices")), 1);
    Put("devices", keyboard + pad + mouse);
    // Counts of several devices are not added up: 1 and 3 give 3.
    EXPECT_EQ(host::ReadMouseButtons(At("devices")), 3);
    // A 32-bit kernel prints the same bitmap in twice as many words.
    Put("devices", "H: Handlers=mouse0\nB: KEY=30000 0 0 0 0 0 0 0 0\n");
    // With 32-bit words the button word is number 8, and 8*32+16 is again 272; 30000 sets two
    // buttons.
    EXPECT_EQ(host::ReadMouseButtons(At("devices"), 32), 2);
}

host::LocaleFacts Facts(const char* prefix, const char* lang, const char* terr, const char* dfmt,
                        const char* tfmt, const char* currency, const char* intl, int precedes,
                        int space, const char* thousands, const char* decimal) {
    host::LocaleFacts f;
    f.telephonePrefix = prefix;
    f.language = lang;
    f.territory = terr;
    f.dateFormat = dfmt;
    f.timeFormat = tfmt;
    f.currencySymbol = currency;
    f.intCurrencySymbol = intl;
    // Follows the C library's convention: 1 for yes, 0 for no, and 127 (CHAR_MAX) where the locale
    // does not say.
    f.currencyPrecedes = precedes;
    f.separatedBySpace = space;
    f.thousandsSeparator = thousands;
    f.decimalPoint = decimal;
    return f;
}

TEST(HostFacts, CountryRecordFromTheLocale) {
    struct Case {
        host::LocaleFacts facts;
        // The code is the telephone prefix except in some territories: CA gives 2, MX 3 and IN 61.
        // Date order is 0 for month first, 1 for day first, 2 for year first; a bare %x gives 0.
        uint16_t code, dateFormat;
        // Text is in code page 437. A symbol without a glyph there, such as the euro, gives way to
        // the international one without its trailing space; narrow and no-break spaces become
        // plain ones.
        const char *currency, *thousands, *decimal, *dateSep, *timeSep;
        // In the currency format bit 0 puts the symbol after the amount and bit 1 adds a space, so
        // a symbol that follows with a space is 3. The time format is 1 for a 24-hour clock.
        uint8_t currencyFormat, timeFormat;
    } cases[] = {
        {Facts("1", "en", "US", "%m/%d/%Y", "%r", "$", "USD ", 1, 0, ",", "."), 1, 0, "$", ",", ".",
         "/", ":", 0, 0},
        {Facts("49", "de", "DE", "%d.%m.%Y", "%T", "€", "EUR ", 0, 1, ".", ","), 49, 1, "EUR", ".",
         ",", ".", ":", 3, 1},
        {Facts("33", "fr", "FR", "%d/%m/%Y", "%T", "€", "EUR ", 0, 1, "\u202f", ","), 33, 1, "EUR",
         " ", ",", "/", ":", 3, 1},
        {Facts("41", "de", "CH", "%d.%m.%Y", "%T", "CHF", "CHF ", 1, 1, "\u2019", "."), 41, 1,
         "CHF", "'", ".", ".", ":", 2, 1},
        {Facts("44", "en", "GB", "%d/%m/%y", "%T", "£", "GBP ", 1, 0, ",", "."), 44, 1, "\x9C", ",",
         ".", "/", ":", 0, 1},
        {Facts("1", "fr", "CA", "%F", "%H:%M:%S", "$", "CAD ", 0, 1, "\u00a0", ","), 2, 2, "$", " ",
         ",", "-", ":", 3, 1},
        {Facts("52", "es", "MX", "%d/%m/%y", "%H:%M:%S", "$", "MXN ", 1, 0, ",", "."), 3, 1, "$",
         ",", ".", "/", ":", 0, 1},
        {Facts("61", "en", "AU", "%d/%m/%y", "%I:%M:%S %p", "$", "AUD ", 1, 0, ",", "."), 61, 1,
         "$", ",", ".", "/", ":", 0, 0},
        {Facts("91", "en", "IN", "%D", "%r", "₹", "INR ", 1, 0, ",", "."), 61, 0, "INR", ",", ".",
         "/", ":", 0, 0},
        {Facts("81", "ja", "JP", "%Y年%m月%d日", "%H時%M分%S秒", "￥", "JPY ", 1, 0, ",", "."), 81,
         2, "JPY", ",", ".", "/", ":", 0, 1},
        {Facts("+7", "ru", "RU", "%x", "%T", "₽", "RUB ", 0, 1, "\u202f", ","), 7, 0, "RUB", " ",
         ",", "/", ":", 3, 1},
        // The C locale has no country: DOS's own default stands.
        {Facts("", "", "", "%m/%d/%y", "%H:%M:%S", "", "", 127, 127, "", "."), 1, 0, "$", ",", ".",
         "-", ":", 0, 0},
    };
    for (const Case& c : cases) {
        const platform::CountryConfig r = host::CountryFromLocale(c.facts);
        // Names the failing row, as in "de_CH"; the C locale's row shows as "_".
        const std::string who = c.facts.language + "_" + c.facts.territory;
        EXPECT_EQ(r.code, c.code) << who;
        EXPECT_EQ(r.dateFormat, c.dateFormat) << who;
        EXPECT_STREQ(r.currency, c.currency) << who;
        EXPECT_STREQ(r.thousandsSeparator, c.thousands) << who;
        EXPECT_STREQ(r.decimalSeparator, c.decimal) << who;
        EXPECT_STREQ(r.dateSeparator, c.dateSep) << who;
        EXPECT_STREQ(r.timeSeparator, c.timeSep) << who;
        EXPECT_EQ(r.currencyFormat, c.currencyFormat) << who;
        EXPECT_EQ(r.timeFormat, c.timeFormat) << who;
        EXPECT_TRUE(r.available);
    }
}

TEST(HostFacts, LocalesOfThisHost) {
    host::LocaleFacts f;
    EXPECT_FALSE(host::ReadLocaleFacts("xx_NOWHERE.UTF-8", &f));
    for (const char* name : {"C", "C.UTF-8"}) {
        ASSERT_TRUE(host::ReadLocaleFacts(name, &f)) << name;
        EXPECT_EQ(f.telephonePrefix, "");
        EXPECT_EQ(f.decimalPoint, ".");
        // Without a prefix or territory the record falls back to country 1.
        EXPECT_EQ(host::CountryFromLocale(f).code, 1);
    }
}

TEST(HostFacts, Utf8ToCodePage437) {
    std::string out;
    // False reports a loss, yet the whole text is still converted, with a question mark for the
    // missing letter.
    EXPECT_FALSE(platform::Utf8ToCp437("Kč £ ü", &out));  // č has no glyph
    EXPECT_EQ(out, "K? \x9C \x81");
}

}  // namespace
