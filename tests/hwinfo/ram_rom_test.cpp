#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/run_state.h"
#include "hwinfo/memory_queries.h"
#include "hwinfo/pages.h"
#include "platform/board/memory.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

void BootWith(const platform::MachineConfig& cfg) {
    tmach::Boot(cfg);
    ui::InitScreen();
    // Comes after the boot, so that the facts belong to the machine just configured and not to the
    // one before it.
    core::ReadMachineFacts();
}

// Runs the page up to its pause, and checks that Space ends it.
void ShowPage() {
    // No key is queued: false means that the page still waits at its pause, so its rows can be
    // read.
    EXPECT_FALSE(tmach::Run(hwinfo::ShowRamRomConfiguration));
    EXPECT_STREQ(ui::CurrentHelpTopic, "RAMROM");
}

// Compares the start of a row, as long as the expected text.
void ExpectRowStarts(int row, const std::string& expected) {
    // The length is in bytes, and a frame character takes three of them in UTF-8. Both sides use
    // the same encoding, so equal bytes still mean equal characters.
    EXPECT_EQ(tmach::RowText(row).substr(0, expected.size()), expected) << "row " << row;
}

void PokeText(uint32_t linear, const std::string& s) {
    platform::mem::PokeBlock(linear, s.data(), s.size());
}

std::string Copyright(uint16_t seg, uint16_t len) {
    char buf[300];
    hwinfo::RomCopyrightText(seg, len, buf, sizeof buf);
    return buf;
}

TEST(RamRomPage, DefaultMachine) {
    BootWith(tmach::TestConfig());
    ShowPage();
    const char* expected[] = {
        "╔══════════════════════════╡RAM / ROM Configuration╞═══════════════════════════╗",
        "║                                                                              ║",
        "╟─Type Of RAM Memory─────┬─Total Size─┬─Available─┬──Notes─────────────────────╢",
        "║ Base Memory            │    640 kb  │   ",
        "║ LIM Memory             │     --     │    --     │ No LIM Memory              ║",
        "║ Extended Memory        │    384 kb  │    --     │ Memory above FFFFFh        ║",
        "╟────────────────────────┴────────────┴───────────┴────────────────────────────╢",
        "║                                                                              ║",
        "╟─ROM At─┬─Size──┬─Function───────────┬─Copyright───────────────────┬─Date─────╢",
        "║ C0000h │ 8000h │ Graphics Adapter   │ (C) 1990 Zemtova Model V... │ 03/12/90 ║",
        "╟────────┴───────┴────────────────────┴─────────────────────────────┴──────────╢",
        "╟──────────────────────────────────────────────────────────────────────────────╢",
        "║  BIOS ROM is copyrighted by \"(C) 1985 ZEMTOVA MODEL PC BIOS\"                 ║",
        "║  It is dated \"06/10/85\".                                                     ║",
        "║  There is no BASIC in ROM.                                                   ║",
        "║  The BIOS ROM indicates IBM PC AT compatibility.                             ║",
        "╟──────────────────────────────────────────────────────────────────────────────╢",
    };
    // Row 3 is compared only up to its available figure, which depends on how much memory lies
    // below the program.
    for (int r = 0; r < 17; ++r) ExpectRowStarts(r, expected[r]);
    EXPECT_NE(tmach::RowText(24).find("Press Space Bar To Continue"), std::string::npos);
    tmach::Keys({key::Space});
    ui::CurrentHelpTopic = "CALLER";
    EXPECT_TRUE(tmach::Run(hwinfo::ShowRamRomConfiguration));
    EXPECT_STREQ(ui::CurrentHelpTopic, "CALLER");  // the page gives its caller's topic back
}

TEST(RamRomPage, ProgramAtSegment1000hLeaves576Kb) {
    BootWith(tmach::TestConfig());
    // The program's prefix at 0FF0h puts its code at 1000h.
    platform::dos::BootMemory(platform::dos::FirstMcb(), platform::dos::KernelDataSegment(),
                              platform::dos::CommandPsp(), 0x0FF0, 0x1400);
    // 1000h paragraphs are 65536 bytes, so 64 KB lie below the code, and 640 - 64 leaves 576.
    EXPECT_EQ(hwinfo::ProgramFreeKb(), 576);
    EXPECT_EQ(hwinfo::BaseMemoryKb() - hwinfo::ProgramFreeKb(), 64);
}

TEST(RamRomPage, ExtendedMemoryFromCmosOnAtClassOnly) {
    struct Case {
        uint8_t model;
        uint16_t cmosKb;
        uint16_t expected;
    } cases[] = {
        {0xFC, 15360, 15360},  {0xF8, 65535, 65535},
        {0xFA, 1, 1},          {0xFC, 0, 0xFFFF},  // nothing configured shows as dashes
        {0xFE, 15360, 0xFFFF},  // an XT has no CMOS: the expanded figure, here none
    };
    for (const Case& c : cases) {
        auto cfg = tmach::TestConfig();
        cfg.modelByte = c.model;
        cfg.cmos.extendedMemoryKb = c.cmosKb;
        BootWith(cfg);
        // CMOS keeps the figure with its low byte first: 15360 is 3C00h, so 17h holds 00h and 18h
        // holds 3Ch.
        EXPECT_EQ(hwinfo::ReadCmos(0x17) | (hwinfo::ReadCmos(0x18) << 8), c.cmosKb);
        EXPECT_EQ(hwinfo::ExtendedMemoryKb(), c.expected) << int(c.model) << " " << c.cmosKb;
    }
    auto cfg = tmach::TestConfig();
    cfg.cmos.extendedMemoryKb = 0;
    BootWith(cfg);
    ShowPage();
    ExpectRowStarts(5, "║ Extended Memory        │     --     │    --     │");
}

TEST(RomCopyright, SearchPassesStepsAndEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"mixed case, one blank skipped, CR ends", "xx CoPyRiGhT 1990\r rest", "1990"},
        {"only one blank is skipped", "COPYRIGHT  two", " two"},
        {"no blank", "COPYRIGHT(C) ACME", "(C) ACME"},
        {"high byte ends the copy", "COPYRIGHT abc\x80zz", "abc"},
        {"DEL ends the copy", "COPYRIGHT abc\x7Fzz", "abc"},
        {"extra C before the keyword: later pass", "CCOPYRIGHT 1 COPR. 2", "2"},
        {"COPR. when no COPYRIGHT", "(C) COPR. IBM 1984", "IBM 1984"},
        {"every other byte",
         std::string("C\0O\0P\0Y\0R\0I\0G\0H\0T\0 \0"
                     "A\0B\0C\0\0\0",
                     28),
         "ABC"},
        {"keyword with high bit set is no match", "\xC3OPYRIGHT x", "<none found>"},
        {"nothing", "no notice here", "<none found>"},
    };
    for (const Case& c : cases) {
        // A new boot for each case keeps an earlier, longer text out of the copy, which may run
        // past the length.
        tmach::Boot();
        PokeText(0xD0000, c.bytes);
        EXPECT_EQ(Copyright(0xD000, uint16_t(c.bytes.size())), c.expected) << c.name;
    }
    // The keyword must lie within the length; the copy after it need not.
    tmach::Boot();
    PokeText(0xD0000, "COPYRIGHT long text");
    EXPECT_EQ(Copyright(0xD000, 9), "long text");
    EXPECT_EQ(Copyright(0xD000, 8), "<none found>");
    // Odd offsets are not looked at by the every-other-byte pass.
    tmach::Boot();
    PokeText(0xD0000, std::string("\0C\0O\0P\0R\0.\0X\0\0", 15));
    EXPECT_EQ(Copyright(0xD000, 15), "<none found>");
}

TEST(RomCopyright, CopyStopsAtTheBufferEnd) {
    tmach::Boot();
    PokeText(0xD0000, "COPYRIGHT " + std::string(500, 'x'));
    char buf[80];
    // The fill makes a missing terminator show up: the 80 bytes must hold 79 characters and the
    // NUL.
    std::memset(buf, 'z', sizeof buf);
    hwinfo::RomCopyrightText(0xD000, 0x200, buf, sizeof buf);
    EXPECT_EQ(std::strlen(buf), 79u);
}

TEST(RomDate, SlashAtIndexTwoOrFive) {
    // One slash at either place is enough: 06-10/85 passes on index 5 alone, while 1985-6-1 has no
    // slash at all.
    struct Case {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"06/10/85", "06/10/85"}, {"06-10/85", "06-10/85"}, {"06/10-85", "06/10-85"},
        {"19850610", "<none>"},   {"1985-6-1", "<none>"},
    };
    for (const Case& c : cases) {
        tmach::Boot();
        // The date starts 11 bytes before the end of the ROM, which is offset 1F5h for a length of
        // 200h.
        PokeText(0xD0000 + 0x200 - 11, c.bytes);
        char date[9];
        hwinfo::RomDateText(0xD000, 0x200, date);
        EXPECT_STREQ(date, c.expected);
    }
}

TEST(RamRomPage, OptionRomsAndTheirRows) {
    auto cfg = tmach::TestConfig();
    // The second number counts units of 512 bytes: 10h is 2000h bytes, 04h is 0800h, and 80h is
    // 10000h, which 16 bits hold as 0000h.
    cfg.rom.optionRoms = {
        {0xC800, 0x10, "(C) COPYRIGHT Western Disk Corp. 1987", "11/04/87"},
        {0xDA00, 0x04, "no notice", ""},
        {0xE000, 0x80, "COPYRIGHT 64K ROM", "01/01/91"},  // size byte 80h: 64 KB
    };
    cfg.rom.basicInRom = true;
    cfg.modelByte = 0xF7;
    BootWith(cfg);
    const hwinfo::OptionRomList roms = hwinfo::FindOptionRoms();
    // The default configuration adds the video BIOS at C0000h to these three, and the list is in
    // order of address.
    EXPECT_EQ(roms.count, 4);
    EXPECT_EQ(roms.segments[0], 0xC000);
    EXPECT_EQ(roms.segments[3], 0xE000);
    // A 64 KB ROM's date comes from FFF5h of its segment.
    char date[9];
    hwinfo::RomDateText(0xE000, 0, date);
    EXPECT_STREQ(date, "01/01/91");
    ShowPage();
    EXPECT_EQ(tmach::RowText(10),
              "║ C8000h │ 2000h │ Disk Controller    │ Western Disk Corp. 1987     │ 11/04/87 ║");
    EXPECT_EQ(tmach::RowText(11),
              "║ DA000h │ 0800h │ Voice Communication│ <none found>                │ <none>   ║");
    // A length of 0000h leaves no bytes to search, so no notice is shown. The date is still found,
    // because 0 - 11 wraps to FFF5h in 16 bits.
    EXPECT_EQ(tmach::RowText(12),
              "║ E0000h │ 0000h │ Function Unknown   │ <none found>                │ 01/01/91 ║");
    ExpectRowStarts(13, "╟────────┴");
    ExpectRowStarts(17, "║  There is BASIC in ROM (wow!).");
    ExpectRowStarts(18, "║  The BIOS ROM indicates <unknown> compatibility.");
}

TEST(RamRomPage, NoRomsLeavesTheTableOut) {
    auto cfg = tmach::TestConfig();
    cfg.rom.videoBios = false;
    cfg.rom.systemCopyright = "COPYRIGHT " + std::string(50, 'A');
    cfg.modelByte = 0xFB;
    BootWith(cfg);
    ShowPage();
    EXPECT_EQ(tmach::RowText(7), tmach::RowText(1));  // empty row
    // Without the table the BIOS sentences move up from row 12 to row 9. The long notice is cut to
    // 41 characters and three dots.
    ExpectRowStarts(8, "╟──");
    ExpectRowStarts(9, "║  BIOS ROM is copyrighted by \"" + std::string(41, 'A') + "...\" ");
    ExpectRowStarts(12, "║  The BIOS ROM indicates IBM PC XT compatibility.");
}

TEST(RamRomPage, ManyRomsStopAboveTheFrame) {
    auto cfg = tmach::TestConfig();
    // The segments are 40h apart, which is 1 KB, the same as the two units of 512 bytes each ROM
    // gets, so they adjoin without overlapping.
    for (uint16_t s = 0xC800; s < 0xC800 + 12 * 0x40; s = uint16_t(s + 0x40))
        cfg.rom.optionRoms.push_back({s, 2, "", ""});
    BootWith(cfg);
    ShowPage();
    // Row 9 shows C0000h and row 10 C8000h, so row 16 shows C800h + 6 * 40h = C980h.
    ExpectRowStarts(16, "║ C9800h │ ");  // the eighth ROM row
    ExpectRowStarts(23, "╟──");
    ExpectRowStarts(24, "╚══");
}

}  // namespace

namespace {

TEST(RamRomPage, ExpandedMemoryRowsAndLine) {
    auto cfg = tmach::TestConfig();
    cfg.ems.installed = true;
    // An expanded memory page is 16 KB, so 256 of them make 4096 KB. The version has one digit in
    // each half of its byte, and 32h reads as 3.2.
    cfg.ems.totalPages = 256;
    cfg.ems.version = 0x32;
    cfg.ems.frameSegment = 0xD000;
    BootWith(cfg);
    ShowPage();
    ExpectRowStarts(
        4, "║ LIM Memory             │   4096 kb  │  4096 kb  │ (*)                        ║");
    ExpectRowStarts(7, "║  (*) LIM version 3.2. No open LIM handles. First page is at D0000h.");
    ExpectRowStarts(8, "╟───");
    ExpectRowStarts(9, "║    ");
    // The note in row 7 pushes the table down by two rows, from row 8 to row 10.
    ExpectRowStarts(10, "╟─ROM At─┬");

    // The handle sentence follows the count.
    uint16_t handle = 0;
    // There is no boot between the rounds, so both handles stay open and the available figure
    // drops by 16 KB each time, to 4080 and then 4064.
    for (int open = 1; open <= 2; ++open) {
        platform::ems::AllocatePages(1, &handle);
        tmach::Keys({key::Space});
        EXPECT_TRUE(tmach::Run(hwinfo::ShowRamRomConfiguration));
        ExpectRowStarts(7, open == 1 ? "║  (*) LIM version 3.2. One open LIM handle. First"
                                     : "║  (*) LIM version 3.2. 2 open LIM handles. First");
        ExpectRowStarts(4, "║ LIM Memory             │   4096 kb  │  " +
                               std::to_string(4096 - 16 * open) + " kb");
    }

    // An XT has no CMOS figure: its extended row shows the free expanded memory.
    cfg.modelByte = 0xFE;
    // The new boot also gives back the two allocated pages, so all 4096 KB are free again.
    BootWith(cfg);
    EXPECT_EQ(hwinfo::ExtendedMemoryKb(), 4096);
    // A manager that reports a bad status counts as none.
    cfg.ems.status = 0x80;
    BootWith(cfg);
    EXPECT_EQ(hwinfo::EmsTotalKb(), 0xFFFF);
    EXPECT_EQ(hwinfo::ExtendedMemoryKb(), 0xFFFF);
}

}  // namespace
