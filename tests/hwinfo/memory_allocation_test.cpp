#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hwinfo/pages.h"
#include "platform/board/memory.h"
#include "platform/dos/dos_memory.h"
#include "tests/support/test_machine.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using platform::dos::Mcb;

namespace {

platform::MachineConfig Dos(uint8_t major, uint8_t minor) {
    auto cfg = tmach::TestConfig();
    cfg.dosMajor = major;
    cfg.dosMinor = minor;
    return cfg;
}

// Owner 0 marks a free block and 0008h one that belongs to DOS; the other owners used here are
// prefix segments of programs. The size counts 16-byte paragraphs without the block's own header.
struct Block {
    uint16_t owner;
    uint16_t size;
};

// A chain of our own in the arena at 1000h, found by the search (DOS 5): the booted
// chain is taken out of its way.
void BuildChain(const std::vector<Block>& blocks, uint16_t first = 0x1000) {
    platform::mem::WriteByte(platform::dos::FirstMcb(), 0, 0);
    uint16_t seg = first;
    for (size_t i = 0; i < blocks.size(); ++i) {
        char kind = i + 1 == blocks.size() ? 'Z' : 'M';
        platform::dos::WriteMcb(Mcb{seg, kind, blocks[i].owner, blocks[i].size});
        // The next header follows this one's single paragraph and its data: a block at 1000h of
        // size 0010h puts the next at 1011h.
        seg = uint16_t(seg + 1 + blocks[i].size);
    }
}

// The first block belongs to DOS so that the search accepts the chain; the other n - 1 are free,
// with 16 bytes each. Nineteen blocks thus give 18 * 16 = 288 free bytes.
std::vector<Block> Blocks(int n) {
    std::vector<Block> b{{0x0008, 0x0010}};
    for (int i = 1; i < n; ++i) b.push_back({0, 0x0001});
    return b;
}

bool ShowPage(std::initializer_list<uint16_t> keys = {key::Space}) {
    tmach::Keys(keys);
    return tmach::Run(hwinfo::ShowMemoryAllocation);
}

const std::string ClosingRow =
    "╟───────┴─────────────┴────────┴───────────────────────────────────────────────╢";

TEST(MemoryAllocation, ListsTheBootedChainWithOwners) {
    // DOS 3.30 finds the chain through its kernel data, DOS 2.11 and 3.0 at their own
    // places in it, DOS 5 by the search.
    for (auto cfg : {Dos(3, 30), Dos(3, 0), Dos(2, 11), Dos(5, 0)}) {
        SCOPED_TRACE(cfg.dosMajor * 100 + cfg.dosMinor);
        tmach::Boot(cfg);
        ui::InitScreen();
        ASSERT_TRUE(ShowPage());
        EXPECT_EQ(
            tmach::RowText(2),
            "╟─Block─┬──Addresses──┬─Size───┬─Used By───────────────────────────────────────╢");
        // The range runs from the header to the last data byte, while the size leaves the header
        // out: 02530h + 10h + 1200h - 1 is 0373Fh, and 1200h is 4608.
        EXPECT_EQ(
            tmach::RowText(3),
            "║   1st │ 02530-0373F │   4608 │MSDOS.COM                                      ║");
        EXPECT_EQ(tmach::RowText(4, 0, 45), "║   2nd │ 03740-0424F │   2816 │COMMAND.COM. ");
        EXPECT_EQ(tmach::RowText(5, 32, 14), "COMMAND.COM.  ");
        const bool dos2 = cfg.dosMajor == 2;
        EXPECT_EQ(tmach::RowText(6, 32, 28), tmach::RowText(7, 32, 28));  // environment and program
        // From DOS 3 on, a program's path is stored behind its environment. DOS 2 leaves none to
        // read, so the page falls back on the address of the prefix.
        EXPECT_EQ(tmach::RowText(6, 32, 28),
                  dos2 ? "Process Located At 04480h.  " : "C:\\ZEMTOVA\\ZEMTOVA.EXE.     ");
        EXPECT_EQ(tmach::RowText(8, 0, 45), "║   6th │ 24480-9FFFF │ 506736 │Free Memory  ");
        EXPECT_EQ(tmach::RowText(9), ClosingRow);
        EXPECT_EQ(tmach::RowText(10, 0, 52),
                  "║ There Is A Total Of 506736 Bytes Of Free Memory.  ");
        EXPECT_STREQ(ui::CurrentHelpTopic, "");
    }
}

TEST(MemoryAllocation, NineteenBlocksFitOnePage) {
    tmach::Boot();
    ui::InitScreen();
    BuildChain(Blocks(19));
    ASSERT_TRUE(ShowPage());
    EXPECT_EQ(tmach::KeyReads(), 1);  // only the closing pause
    EXPECT_EQ(tmach::RowText(21, 0, 8), "║  19th ");
    EXPECT_EQ(tmach::RowText(22), ClosingRow);
    EXPECT_EQ(tmach::RowText(23, 0, 48), "║ There Is A Total Of 288 Bytes Of Free Memory. ");
}

TEST(MemoryAllocation, TwentiethBlockOpensTheSecondPage) {
    tmach::Boot();
    ui::InitScreen();
    BuildChain(Blocks(20));
    EXPECT_FALSE(tmach::Run(hwinfo::ShowMemoryAllocation));
    EXPECT_EQ(tmach::RowText(22), ClosingRow);
    EXPECT_EQ(tmach::RowText(23, 0, 55), "║ Press Any Key To Display Next Page, ESC To Abort...  ");
    // This run starts the page over: 'x' shows that a key other than Esc turns the page, and Space
    // ends the closing pause.
    ASSERT_TRUE(ShowPage({key::Char('x'), key::Space}));
    // The first free header is at 1011h and each free block takes two paragraphs, so the 20th
    // block is at 1011h + 18 * 2 = 1035h.
    EXPECT_EQ(tmach::RowText(3),
              "║  20th │ 10350-1036F │     16 │Free Memory                                    ║");
    EXPECT_EQ(tmach::RowText(4), ClosingRow);
    EXPECT_EQ(tmach::RowText(5, 0, 48), "║ There Is A Total Of 304 Bytes Of Free Memory. ");
    for (int row = 6; row <= 23; ++row) EXPECT_EQ(tmach::RowText(row, 1, 78), std::string(78, ' '));
}

TEST(MemoryAllocation, EscapeAtThePromptTotalsTheListedBlocks) {
    tmach::Boot();
    ui::InitScreen();
    BuildChain(Blocks(25));
    // Esc ends the list but not the page, so the closing pause still needs its Space. The total of
    // 288 covers the 18 free blocks listed; all 24 would make 384.
    ASSERT_TRUE(ShowPage({key::Esc, key::Space}));
    EXPECT_EQ(tmach::RowText(21, 0, 8), "║  19th ");
    EXPECT_EQ(tmach::RowText(22), ClosingRow);
    EXPECT_EQ(tmach::RowText(23),
              "║ There Is A Total Of 288 Bytes Of Free Memory.                                ║");
}

TEST(MemoryAllocation, OrdinalsFollowTheLastTwoDigits) {
    tmach::Boot();
    ui::InitScreen();
    // Blocks of no size follow each other paragraph by paragraph.
    std::vector<Block> blocks(113, Block{0, 0});
    blocks[0] = {0x0008, 0x0010};
    BuildChain(blocks);
    std::vector<std::string> seen(114);
    int page = 0;
    std::vector<uint16_t> keys;
    // Walk page by page, reading each page's ordinals before the next key.
    for (;;) {
        // Each round boots afresh and plays one more Space than the last, so the run stops one
        // page further on. The sixth stop is the closing pause, and a sixth Space lets the run
        // finish.
        tmach::Keys(keys);
        if (tmach::Run(hwinfo::ShowMemoryAllocation)) break;
        for (int row = 3; row <= 21; ++row) {
            // Row 3 of page 0 is block 1; block 100 stands on page 5 in row 7, as 5 * 19 + 7 - 2 =
            // 100.
            int n = page * 19 + row - 2;
            if (n <= 113) seen[n] = tmach::RowText(row, 3, 4);
        }
        keys.push_back(key::Space);
        ++page;
        tmach::Boot();
        ui::InitScreen();
        BuildChain(blocks);
    }
    for (int row = 3; row <= 21 && page * 19 + row - 2 <= 113; ++row)
        seen[page * 19 + row - 2] = tmach::RowText(row, 3, 4);
    const std::pair<int, const char*> expected[] = {
        {1, " 1st"},   {2, " 2nd"},   {3, " 3rd"},   {4, " 4th"},   {10, "10th"}, {11, "11th"},
        {12, "12th"},  {13, "13th"},  {21, "21st"},  {22, "22nd"},  {23, "23rd"}, {100, "100t"},
        {101, "101s"}, {111, "111s"}, {112, "112n"}, {113, "113r"},
    };
    for (auto& [n, text] : expected) EXPECT_EQ(seen[n], text) << n;
}

TEST(MemoryAllocation, LargeFreeBlockShowsItsFullSize) {
    tmach::Boot();
    ui::InitScreen();
    // 8800h paragraphs are 557056 bytes, too many for 16 bits, and the count itself has its top
    // bit set, so 16-bit or signed arithmetic would show up here.
    BuildChain({{0x0008, 0x0010}, {0, 0x8800}, {0x0008, 0x0010}}, 0x0400);
    ASSERT_TRUE(ShowPage());
    EXPECT_EQ(tmach::RowText(4, 0, 32), "║   2nd │ 04110-8C11F │ 557056 │");
    EXPECT_EQ(tmach::RowText(7, 0, 51), "║ There Is A Total Of 557056 Bytes Of Free Memory. ");
}

TEST(MemoryAllocation, OwnerNamesFromTheEnvironment) {
    tmach::Boot();
    ui::InitScreen();
    using platform::mem::WriteByte;
    using platform::mem::WriteWord;
    // Owners with prefixes at 2000h-2300h and their environments behind them.
    struct Owner {
        uint16_t psp, env;
        std::string strings;  // the environment, as bytes
        const char* shown;
    };
    // The two zeros end the variable and the environment; a count word and the path follow. With a
    // count of 1 the path is shown, high bytes as blanks and a long path cut to fit. A count of 2,
    // or the text AB, gives the prefix address instead.
    const std::string var("PATH=C:\\\0\0", 10);
    const Owner owners[] = {
        {0x2000, 0x2010, var + std::string("\x01\0C:\\TSR\\MOUSE.COM\0", 19),
         "C:\\TSR\\MOUSE.COM."},
        {0x2100, 0x2110, var + std::string("\x01\0C:\\\x82T\xE9.EXE\0", 13), "C:\\ T .EXE."},
        {0x2200, 0x2210, var + std::string("\x01\0AB\0", 5), "Process At 22000h."},
        {0x2300, 0x2310, var + std::string("\x02\0C:\\X.COM\0", 11), "Process At 23000h."},
        {0x2400, 0x2410,
         var + std::string("\x01\0C:\\", 5) + std::string(120, 'D') + std::string(1, '\0'),
         "C:\\DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD."},
    };
    std::vector<Block> blocks{{0x0008, 0x0010}};
    for (const Owner& o : owners) {
        WriteWord(o.psp, 0x2C, o.env);
        // The environment gets a control block of its own, one paragraph below it. It stays
        // outside the chain, whose blocks carry just the owner and lead to the name through the
        // word at 2Ch of the owner's prefix.
        platform::dos::WriteMcb(Mcb{uint16_t(o.env - 1), 'M', o.psp, 0x0010});
        for (size_t i = 0; i < o.strings.size(); ++i)
            WriteByte(o.env, uint16_t(i), uint8_t(o.strings[i]));
        blocks.push_back({o.psp, 1});
    }
    BuildChain(blocks);
    ASSERT_TRUE(ShowPage());
    for (size_t i = 0; i < std::size(owners); ++i) {
        std::string shown = owners[i].shown;
        EXPECT_EQ(tmach::RowText(int(4 + i), 32, 48),
                  shown + std::string(47 - shown.size(), ' ') + "║");
    }
}

TEST(MemoryAllocation, TheInterpretersBlocksAreNamedByItsVector) {
    tmach::Boot();
    ui::InitScreen();
    // The vector lies at 2Eh * 4 = B8h with its offset first, so the segment is the word at BAh.
    platform::mem::WriteWord(0, 0xBA, 0x2000);  // INT 2Eh now points into this program
    // Without an environment, the name can come only from the vector.
    platform::mem::WriteWord(0x2000, 0x2C, 0);
    BuildChain({{0x0008, 0x0010}, {0x2000, 1}, {0x2000, 1}});
    ASSERT_TRUE(ShowPage());
    EXPECT_EQ(tmach::RowText(4, 32, 13), "COMMAND.COM. ");
    EXPECT_EQ(tmach::RowText(5, 32, 13), "COMMAND.COM. ");
}

TEST(MemoryAllocation, ErrorPageWhenNoFirstBlockIsFound) {
    // DOS 3.30 would look in its kernel data first: that word leads nowhere too.
    for (auto cfg : {Dos(4, 0), Dos(3, 30)}) {
        tmach::Boot(cfg);
        ui::InitScreen();
        platform::mem::WriteByte(platform::dos::FirstMcb(), 0, 0);
        ASSERT_TRUE(ShowPage());
        EXPECT_EQ(tmach::RowText(2), tmach::RowText(6));
        EXPECT_EQ(tmach::RowText(2, 0, 2), "╟─");
        EXPECT_EQ(tmach::RowText(3, 2, 42), "Unable to find first memory control block.");
        EXPECT_EQ(tmach::RowText(4, 2, 67),
                  "There was a thorough search for it, but I really can not locate it!");
        EXPECT_EQ(tmach::RowText(5, 2, 38), cfg.dosMajor == 4
                                                ? "What is this DOS 4.00 about anyway?   "
                                                : "What is this DOS 3.30 about anyway?   ");
        EXPECT_EQ(tmach::RowText(7, 1, 10), std::string(10, ' '));
    }
}

TEST(MemoryAllocation, SearchTakesTheHighestDosBlockFollowedByAnother) {
    tmach::Boot(Dos(3, 30));
    ui::InitScreen();
    // The kernel's word leads to no MCB: the search finds both chains and keeps the
    // higher; a DOS-owned block whose successor is no MCB does not count.
    platform::mem::WriteWord(platform::dos::KernelDataSegment(), 0x24, 0x0300);
    BuildChain({{0x0008, 0x0010}, {0, 0x0001}, {0, 0x0001}}, 0x1000);
    // BuildChain has erased this block's letter. Writing it again lets both chains compete: 0253h
    // + 1 + 0120h is 0374h, where the next booted block lies.
    platform::dos::WriteMcb(Mcb{platform::dos::FirstMcb(), 'M', 0x0008, 0x0120});
    // This is the highest of the three, but 1811h holds no control block, so the chain at 1000h
    // wins.
    platform::dos::WriteMcb(Mcb{0x1800, 'M', 0x0008, 0x0010});
    ASSERT_TRUE(ShowPage());
    EXPECT_EQ(tmach::RowText(3, 10, 11), "10000-1010F");
}

}  // namespace
