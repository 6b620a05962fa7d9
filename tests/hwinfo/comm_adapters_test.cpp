#include <gtest/gtest.h>

#include "hwinfo/pages.h"
#include "platform/board/bda.h"
#include "platform/board/ports.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// Space is queued before the page runs, because the page waits for it and Run is true only once
// the page has ended. A failed ASSERT_TRUE returns from this helper alone, so the calling test
// still goes on.
void ShowPage(const platform::MachineConfig& cfg) {
    tmach::Boot(cfg);
    ui::InitScreen();
    tmach::Keys({key::Space});
    ASSERT_TRUE(tmach::Run(hwinfo::ShowCommunicationAdapters));
}

// Column 50 to the frame: the current setting of an adapter row.
std::string Setting(int row) { return tmach::RowText(row, 50, 29); }

TEST(CommunicationAdapters, PageLayoutWithOneSerialAndOnePrinterPort) {
    auto cfg = tmach::TestConfig();
    cfg.ports.com[0] = {0x3F8, 0x03, 12};
    cfg.ports.lpt[0] = {0x378, 0xDF};
    ShowPage(cfg);
    EXPECT_NE(tmach::RowText(0).find("╡Communications Adapter Information╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(2),
              "╟──Adapter Port───┬─BIOS Reports─┬─Test Reports─┬─Current Setting──────────────╢");
    EXPECT_EQ(tmach::RowText(3),
              "║ 3F8h (serial)   │ COM1         │ Active       │ 9600 Bps, 8 D, 1 S, None     ║");
    EXPECT_EQ(tmach::RowText(4),
              "║ 2F8h (serial)   │ Not Assigned │ Inactive     │  --                          ║");
    EXPECT_EQ(tmach::RowText(5, 0, 20), "║ 3E8h (serial)   │ ");
    EXPECT_EQ(tmach::RowText(6, 0, 20), "║ 2E8h (serial)   │ ");
    EXPECT_EQ(tmach::RowText(7),
              "║ 378h (parallel) │ LPT1         │ Active       │ Device Active And Online     ║");
    EXPECT_EQ(tmach::RowText(8, 0, 50), "║ 278h (parallel) │ Not Assigned │ Inactive     │ ");
    EXPECT_EQ(tmach::RowText(9, 0, 50), "║ 3BCh (parallel) │ Not Assigned │ Inactive     │ ");
    EXPECT_EQ(tmach::RowText(10),
              "╟─────────────────┴──────────────┴──────────────┴──────────────────────────────╢");
    // AttrAt takes column then row, the reverse of RowText: this is column 5 of row 3.
    EXPECT_EQ(tmach::AttrAt(5, 3), ui::ColourScheme.ScreenText);
    EXPECT_STREQ(ui::CurrentHelpTopic, "");
}

TEST(CommunicationAdapters, SerialSettingsFromLineControlAndDivisor) {
    struct Case {
        uint8_t lcr;
        uint16_t divisor;
        const char* shown;
    };
    // Each case holds line control, divisor and expected text. Bits 0-1 of the line control are
    // the data bits less 5, bit 2 the longer stop, bit 3 parity, bit 4 even parity; so 0x04 is 5
    // data bits with 1.5 stop bits. The rate is 115200 / divisor, 9600 for 12, and a divisor of 0
    // has no rate to show.
    const Case cases[] = {
        {0x03, 12, "9600 Bps, 8 D, 1 S, None"},   {0x07, 12, "9600 Bps, 8 D, 2 S, None"},
        {0x04, 96, "1200 Bps, 5 D, 1.5 S, None"}, {0x1B, 1, "115200 Bps, 8 D, 1 S, Even"},
        {0x0B, 3, "38400 Bps, 8 D, 1 S, Odd"},    {0x1A, 1047, "110 Bps, 7 D, 1 S, Even"},
        {0x0D, 0x900, "50 Bps, 6 D, 2 S, Odd"},   {0x03, 0, "Not Configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto cfg = tmach::TestConfig();
        cfg.ports.com[0] = {0x2E8, c.lcr, c.divisor};
        ShowPage(cfg);
        EXPECT_EQ(tmach::RowText(6, 35, 6), "Active");
        EXPECT_EQ(Setting(6), (c.shown + std::string(29, ' ')).substr(0, 29));
        // The divisor latch is closed again and the line control left as found.
        EXPECT_EQ(platform::ports::In(0x2EB), c.lcr);
        // With the latch closed this port is the interrupt enable register; left open it would
        // give the divisor's high byte, 0x09 for 0x900.
        EXPECT_EQ(platform::ports::In(0x2E9), 0x00);
    }
}

TEST(CommunicationAdapters, PrinterStatusIgnoresTheLowThreeBits) {
    struct Case {
        uint8_t status;
        const char* shown;
    };
    // 0xD8 and 0xDF differ only in bits 0-2 and read the same. 0xF8 adds bit 5, paper out, and
    // 0x58 lacks bit 7, not busy; either change alone loses the online text.
    const Case cases[] = {{0xD8, "Device Active And Online"},
                          {0xDF, "Device Active And Online"},
                          {0xF8, "No Active Device Detected"},
                          {0x7F, "No Active Device Detected"},
                          {0x58, "No Active Device Detected"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        auto cfg = tmach::TestConfig();
        cfg.ports.lpt[0] = {0x278, c.status};
        ShowPage(cfg);
        EXPECT_EQ(tmach::RowText(8, 35, 6), "Active");
        EXPECT_EQ(Setting(8).substr(0, std::string(c.shown).size()), c.shown);
    }
}

TEST(CommunicationAdapters, NamesComeFromTheBiosSlotNotFromTheKind) {
    auto cfg = tmach::TestConfig();
    cfg.ports.com[0] = {0x3F8, 0x03, 12};
    cfg.ports.com[1] = {0x2F8, 0x03, 12};
    cfg.ports.lpt[0] = {0x3BC, 0xDF};
    // The table is altered after Boot, which fills it from the configuration; ShowPage would boot
    // again and undo the changes.
    tmach::Boot(cfg);
    ui::InitScreen();
    using namespace platform;
    bda::SetWord(bda::LptPorts, 0x3F8);      // a serial port in the slot of LPT1
    bda::SetWord(bda::ComPorts, 0x3BC);      // and the printer port in the slot of COM1
    bda::SetWord(0x0E, 0x278);               // the word of LPT4
    bda::SetWord(bda::ComPorts + 2, 0x3E8);  // COM2: the search stops at the first match
    bda::SetWord(bda::ComPorts + 4, 0x3E8);
    bda::SetWord(bda::EquipmentWord, 0x2E8);  // the word after the table names nothing
    tmach::Keys({key::Space});
    ASSERT_TRUE(tmach::Run(hwinfo::ShowCommunicationAdapters));
    EXPECT_EQ(tmach::RowText(3, 20, 12), "LPT1        ");
    EXPECT_EQ(tmach::RowText(5, 20, 12), "COM2        ");
    EXPECT_EQ(tmach::RowText(6, 20, 12), "Not Assigned");
    EXPECT_EQ(tmach::RowText(8, 20, 12), "LPT4        ");
    EXPECT_EQ(tmach::RowText(9, 20, 12), "COM1        ");
    EXPECT_EQ(tmach::RowText(9, 35, 6), "Active");
}

TEST(CommunicationAdapters, BiosTableAndEquipmentWordFollowTheAdapters) {
    auto cfg = tmach::TestConfig();
    cfg.ports.com[1] = {0x2F8, 0x03, 12};  // a gap: the BIOS lists what it found in order
    cfg.ports.com[2] = {0x3E8, 0x03, 12};
    cfg.ports.lpt[0] = {0x3BC, 0xDF};
    cfg.ports.lpt[2] = {0x278, 0xDF};
    tmach::Boot(cfg);
    using namespace platform;
    EXPECT_EQ(bda::GetWord(bda::ComPorts), 0x2F8);
    EXPECT_EQ(bda::GetWord(bda::ComPorts + 2), 0x3E8);
    EXPECT_EQ(bda::GetWord(bda::ComPorts + 4), 0);
    EXPECT_EQ(bda::GetWord(bda::LptPorts), 0x3BC);
    EXPECT_EQ(bda::GetWord(bda::LptPorts + 2), 0x278);
    EXPECT_EQ(bda::GetWord(bda::LptPorts + 4), 0);
    const uint16_t eq = bda::GetWord(bda::EquipmentWord);
    // Bits 9-11 count the serial ports and bits 14-15 the parallel ports, two of each here.
    EXPECT_EQ((eq >> 9) & 7, 2);
    EXPECT_EQ(eq >> 14, 2);
    EXPECT_EQ(eq & 0x01FF, cfg.equipmentWord & 0x01FF);
}

TEST(CommunicationAdapters, UartRegistersKeepWhatIsWritten) {
    auto cfg = tmach::TestConfig();
    cfg.ports.com[0] = {0x3F8, 0x03, 12};
    tmach::Boot(cfg);
    using platform::ports::In;
    using platform::ports::Out;
    EXPECT_EQ(In(0x3FA), 0x01);  // no interrupt pending
    // Bit 7 opens the divisor latch, so the next two writes set the divisor: 0x30 is 48, and
    // 115200 / 48 is 2400.
    Out(0x3FB, 0x83);
    Out(0x3F8, 0x30);  // 2400 baud
    Out(0x3F9, 0x00);
    Out(0x3FB, 0x1A);
    EXPECT_EQ(In(0x3FB), 0x1A);
    Out(0x3F9, 0x05);  // interrupt enable, not the latch
    EXPECT_EQ(In(0x3F9), 0x05);
    // 0x9A is 0x1A with bit 7 set: the latch reopens, and 0x3F9 gives the divisor's high byte
    // again, not the 0x05 written to interrupt enable.
    Out(0x3FB, 0x9A);
    EXPECT_EQ(In(0x3F8), 0x30);
    EXPECT_EQ(In(0x3F9), 0x00);
    EXPECT_EQ(In(0x3FF + 8), 0xFF);  // beyond the adapter nothing answers
}

}  // namespace
