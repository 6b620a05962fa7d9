#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bios/bios.h"
#include "platform/board/bda.h"
#include "platform/board/memory.h"
#include "platform/board/ports.h"
#include "platform/dos/dos.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace dos = platform::dos;
namespace mem = platform::mem;

namespace {

// A linear address is segment * 16 + offset, kept to 20 bits: 0xFFFF0 + 0x10 is 0x100000, which
// wraps to 0, and 0x12340 + 0x5678 is 0x179B8.
TEST(Memory, SegmentOffsetWrapsAtOneMegabyte) {
    tmach::Boot();
    EXPECT_EQ(mem::Linear(0xFFFF, 0x0010), 0x00000u);
    EXPECT_EQ(mem::Linear(0x1234, 0x5678), 0x179B8u);
    mem::WriteWord(0x2000, 0xFFFF, 0xBEEF);  // the high byte lands at offset 0
    EXPECT_EQ(mem::ReadByte(0x2000, 0xFFFF), 0xEF);
    EXPECT_EQ(mem::ReadByte(0x2000, 0x0000), 0xBE);
    EXPECT_EQ(mem::ReadByte(0xF000, 0xFFFE), 0xFC);  // the model byte
    mem::WriteByte(0xF000, 0xFFFE, 0x00);            // ROM ignores writes
    EXPECT_EQ(mem::ReadByte(0xF000, 0xFFFE), 0xFC);
    char date[9] = {};
    // Eight characters go into nine zeroed bytes, so the last byte stays as the string's end.
    mem::CopyOut(0xF000, 0xFFF5, date, 8);
    EXPECT_EQ(std::string(date), "06/10/85");
    EXPECT_EQ(platform::ports::In(0x1234), 0xFF);  // nothing behind the port
}

// Block copies in one piece where they can, byte by byte where they wrap at the end of
// the segment or of 1 MB or reach ROM: the same bytes either way.
TEST(Memory, BlockCopiesWrapAndLeaveRomAlone) {
    tmach::Boot();
    const uint8_t text[6] = {1, 2, 3, 4, 5, 6};
    mem::CopyIn(0x2000, 0xFFFD, text, 6);  // three at the end of the segment, three at its start
    EXPECT_EQ(mem::ReadByte(0x2000, 0xFFFF), 3);
    EXPECT_EQ(mem::ReadByte(0x2000, 0x0000), 4);
    // The start is 0xFFFFD, so bytes 1 to 3 fall on ROM and are dropped, while 4, 5 and 6 land at
    // addresses 0, 1 and 2.
    mem::CopyIn(0xFFFF, 0x000D, text, 6);  // across 1 MB: on at address 0
    EXPECT_EQ(mem::ReadByte(0x0000, 0x0002), 6);
    mem::CopyIn(0xEFFF, 0x000C, text, 6);  // the last two reach the system ROM
    EXPECT_EQ(mem::ReadByte(0xE000, 0xFFFF), 4);
    EXPECT_EQ(mem::ReadByte(0xF000, 0x0000), 0);
    uint8_t back[6] = {};
    mem::CopyOut(0x2000, 0xFFFD, back, 6);
    EXPECT_EQ(std::memcmp(back, text, 6), 0);
    mem::CopyIn(0xB800, 0x0100, text, 6);
    mem::CopyOut(0xB800, 0x0100, back, 6);
    EXPECT_EQ(std::memcmp(back, text, 6), 0);
}

// Writes into either text buffer mark the rows they touch and, per row, the first and
// the last cell: as many byte writes would, however the block lies.
TEST(Memory, TextWritesMarkTheirRowsAndCells) {
    struct Case {
        uint16_t seg, off;
        size_t n;
    };
    const Case cases[] = {
        {0xB800, 0, 1},      {0xB800, 161, 2},   {0xB800, 150, 20},    {0xB800, 318, 4},
        {0xB800, 160, 3840}, {0xB800, 0, 4000},  {0xB000, 1000, 1500}, {0xB000, 3990, 100},
        {0xB7FF, 0x0F, 200}, {0xB800, 4000, 96}, {0xB800, 3839, 161},
    };
    for (const Case& c : cases) {
        tmach::Boot();
        mem::TakeTextRowsWritten();
        std::vector<uint8_t> bytes(c.n, 0x5A);
        mem::CopyIn(c.seg, c.off, bytes.data(), c.n);
        uint32_t rows = 0;
        mem::TextSpan want[mem::TextRows] = {};
        for (size_t i = 0; i < c.n; ++i) {
            const uint32_t linear = mem::Linear(c.seg, uint16_t(c.off + i));
            for (uint32_t base : {0xB0000u, 0xB8000u}) {
                if (linear < base || linear >= base + mem::TextRowBytes * mem::TextRows) continue;
                const uint32_t r = (linear - base) / mem::TextRowBytes;
                const uint8_t cell = uint8_t((linear - base) % mem::TextRowBytes / 2);
                if (!(rows >> r & 1)) want[r] = {cell, cell};
                want[r].first = std::min(want[r].first, cell);
                want[r].last = std::max(want[r].last, cell);
                rows |= 1u << r;
            }
        }
        mem::TextSpan got[mem::TextRows] = {};
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.seg << ":" << c.off << " + " << std::dec << c.n);
        ASSERT_EQ(mem::TakeTextRowsWritten(got), rows);
        for (uint32_t r = 0; r < mem::TextRows; ++r)
            if (rows >> r & 1) {
                EXPECT_EQ(got[r].first, want[r].first) << "row " << r;
                EXPECT_EQ(got[r].last, want[r].last) << "row " << r;
            }
        EXPECT_EQ(mem::TakeTextRowsWritten(), 0u);
    }
}

// Host blocks move as std::memmove moves them, both ways and over several pieces.
TEST(Memory, BlocksMoveAsMemmoveMovesThem) {
    const int distances[] = {0, 1, -1, 160, -160, 2048, -2048, 3000, -3000, 9000};
    const size_t lengths[] = {0, 1, 2047, 2048, 2049, 3840, 5000};
    for (int distance : distances)
        for (size_t n : lengths) {
            std::vector<uint8_t> got(20000), want;
            for (size_t i = 0; i < got.size(); ++i) got[i] = uint8_t(i * 7 + i / 251);
            want = got;
            const size_t from = 6000, to = size_t(int(from) + distance);
            mem::MoveBlock(got.data() + to, got.data() + from, n);
            std::memmove(want.data() + to, want.data() + from, n);
            EXPECT_EQ(got, want) << "distance " << distance << ", " << n << " bytes";
        }
}

// A move within the model's memory does what a copy out and back in does: the same
// bytes, the same marks, around the end of the segment and up to ROM alike.
TEST(Memory, MovesWithinASegmentAsCopiesDo) {
    struct Case {
        uint16_t seg, from, to;
        size_t n;
    };
    const Case cases[] = {
        {0xB800, 160, 0, 3840},        // the screen up a line
        {0xB800, 0, 160, 3840},        // and down
        {0xB000, 0, 2, 4000},          // into the colour buffer's first row
        {0x2000, 0xFF00, 0xFFF0, 64},  // around the end of the segment
        {0xEF00, 0x0F00, 0x0FF0, 64},  // into the system ROM
    };
    const auto run = [](const Case& c, bool move) {
        tmach::Boot();
        std::vector<uint8_t> pattern(0x10000);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 13 + i / 255);
        mem::CopyIn(c.seg, 0, pattern.data(), 0x8000);
        mem::CopyIn(c.seg, 0x8000, pattern.data() + 0x8000, 0x8000);
        mem::TakeTextRowsWritten();
        if (move) {
            mem::Move(c.seg, c.from, c.to, c.n);
        } else {
            std::vector<uint8_t> block(c.n);
            mem::CopyOut(c.seg, c.from, block.data(), c.n);
            mem::CopyIn(c.seg, c.to, block.data(), c.n);
        }
        mem::TextSpan spans[mem::TextRows] = {};
        const uint32_t rows = mem::TakeTextRowsWritten(spans);
        std::vector<uint8_t> after(mem::Base(), mem::Base() + mem::Size);
        for (uint32_t r = 0; r < mem::TextRows; ++r)
            if (rows >> r & 1)
                after.insert(after.end(), {uint8_t(r), spans[r].first, spans[r].last});
        return after;
    };
    for (const Case& c : cases)
        EXPECT_TRUE(run(c, true) == run(c, false))
            << std::hex << c.seg << ":" << c.from << " to " << c.to;
}

// Sizes and segments count in paragraphs of 16 bytes. A block's control header takes the one
// paragraph before it, hence a - 1 for its header and 4096 + 1 between two neighbouring blocks.
TEST(DosMemory, AllocateSplitsAndFreeJoins) {
    tmach::Boot();
    uint16_t a = 0, b = 0, largest = 0;
    ASSERT_EQ(dos::Allocate(4096, &a), 0);
    ASSERT_EQ(dos::Allocate(4096, &b), 0);
    EXPECT_EQ(b, a + 4097);
    dos::Mcb m = dos::ReadMcb(uint16_t(a - 1));
    EXPECT_EQ(m.kind, 'M');
    EXPECT_EQ(m.owner, dos::ProgramPsp());
    EXPECT_EQ(m.size, 4096);
    // More than 640 KB can hold, so the call fails and reports the largest free size instead. It
    // must leave a alone, since a is freed below.
    EXPECT_EQ(dos::Allocate(0xFFFF, &a, &largest), dos::ErrNoMemory);
    EXPECT_GT(largest, 4096);
    EXPECT_EQ(dos::Free(b), 0);
    EXPECT_EQ(dos::Free(a), 0);
    EXPECT_EQ(dos::Free(0x1234), dos::ErrBadBlock);
    // Everything after the program is one free block again once DOS joins them.
    uint16_t again = 0;
    // The size is above 4096, too big for either freed block by itself, so getting it at a proves
    // that the free pieces were joined.
    ASSERT_EQ(dos::Allocate(largest, &again), 0);
    EXPECT_EQ(again, a);
    // The chain still ends in a 'Z' block at the top of 640 KB.
    uint16_t seg = dos::FirstMcb();
    // The bound of 50 steps ends the walk even if a damaged chain loops back on itself.
    for (int i = 0; i < 50 && dos::ReadMcb(seg).kind == 'M'; ++i)
        seg = uint16_t(seg + 1 + dos::ReadMcb(seg).size);
    EXPECT_EQ(dos::ReadMcb(seg).kind, 'Z');
    EXPECT_EQ(seg + 1 + dos::ReadMcb(seg).size, 0xA000);
}

TEST(DosFiles, NamesMatchWithoutRegardToCase) {
    tmach::Boot();
    tmach::WriteFile("testresu.lts", "abc");
    uint16_t h = 0, got = 0;
    ASSERT_EQ(dos::Open("TESTRESU.LTS", dos::OpenReadWrite, &h), 0);
    char buf[8] = {};
    // Asking for 8 bytes of a 3-byte file is a short read, not an error.
    EXPECT_EQ(dos::Read(h, buf, 8, &got), 0);
    EXPECT_EQ(got, 3);
    EXPECT_TRUE(dos::AtEnd(h));
    EXPECT_EQ(dos::Close(h), 0);
    EXPECT_EQ(dos::Open("MISSING.TXT", dos::OpenRead, &h), dos::ErrFileNotFound);
    EXPECT_EQ(dos::Rename("TESTRESU.LTS", "TESTRESU.BAK"), 0);
    EXPECT_TRUE(tmach::FileExists("TESTRESU.BAK"));
}

// The host lets root write to a file whatever its mode bits say, so the DOS layer has to look at
// the mode itself. The unchanged content at the end shows that Create refused before it truncated
// anything.
TEST(DosFiles, ReadOnlyFilesRefuseWritingEvenForRoot) {
    tmach::Boot();
    tmach::WriteFile("RO.DAT", "x");
    chmod((tmach::TempDir() + "/RO.DAT").c_str(), 0444);
    uint16_t h = 0;
    EXPECT_EQ(dos::Open("RO.DAT", dos::OpenReadWrite, &h), dos::ErrAccessDenied);
    EXPECT_EQ(dos::Create("RO.DAT", 0, &h), dos::ErrAccessDenied);
    EXPECT_EQ(dos::Delete("RO.DAT"), dos::ErrAccessDenied);
    EXPECT_EQ(dos::OpenStream("RO.DAT", "r+"), nullptr);
    ASSERT_EQ(dos::Open("RO.DAT", dos::OpenRead, &h), 0);
    dos::Close(h);
    EXPECT_EQ(tmach::ReadFile("RO.DAT"), "x");
}

TEST(DosFiles, CreateNewIsExclusive) {
    tmach::Boot();
    uint16_t h = 0, written = 0;
    ASSERT_EQ(dos::CreateNew("NEW.TMP", 0, &h), 0);
    EXPECT_EQ(dos::Write(h, "hello", 5, &written), 0);
    EXPECT_EQ(written, 5);
    EXPECT_EQ(dos::Commit(h), 0);
    EXPECT_EQ(dos::Close(h), 0);
    // The name differs from the existing file only in case, which must still count as taken.
    EXPECT_EQ(dos::CreateNew("new.tmp", 0, &h), dos::ErrFileExists);
    EXPECT_EQ(tmach::ReadFile("NEW.TMP"), "hello");
}

TEST(DosFiles, LinkAndReplacingRenameNeverLeaveTheNameMissing) {
    tmach::Boot();
    tmach::WriteFile("TESTRESU.LTS", "old");
    tmach::WriteFile("TESTRESU.$$$", "new");
    EXPECT_EQ(dos::LinkFile("TESTRESU.LTS", "TESTRESU.BAK"), 0);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), "old");
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), "old");  // still there under its name
    EXPECT_EQ(dos::LinkFile("TESTRESU.LTS", "TESTRESU.BAK"), dos::ErrAccessDenied);
    EXPECT_EQ(dos::RenameReplacing("TESTRESU.$$$", "TESTRESU.LTS"), 0);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), "new");
    // Had the rename copied the new text into the old file, the linked backup would read "new" as
    // well.
    EXPECT_EQ(tmach::ReadFile("TESTRESU.BAK"), "old");
    EXPECT_FALSE(tmach::FileExists("TESTRESU.$$$"));
    EXPECT_EQ(dos::RenameReplacing("MISSING", "TESTRESU.LTS"), dos::ErrFileNotFound);
    tmach::WriteFile("X.TMP", "x");
    chmod((tmach::TempDir() + "/TESTRESU.LTS").c_str(), 0444);
    // A host rename needs write permission on the directory only, so the read-only target has to
    // be refused explicitly.
    EXPECT_EQ(dos::RenameReplacing("X.TMP", "TESTRESU.LTS"), dos::ErrAccessDenied);
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS"), "new");
}

TEST(DosFiles, TextStreamsWriteCrLfAndReadLines) {
    tmach::Boot();
    dos::Stream* s = dos::OpenStream("SHEET.TXT", "wt");
    ASSERT_NE(s, nullptr);
    // Each line feed gains a carriage return on its way to the file; the form feed passes
    // unchanged. ReadLine drops the carriage return again.
    dos::StreamPrintf(s, "a%d\nb\n\f", 1);
    EXPECT_EQ(dos::CloseStream(s), 0);
    EXPECT_EQ(tmach::ReadFile("SHEET.TXT"), "a1\r\nb\r\n\f");
    s = dos::OpenStream("sheet.txt", "r+");
    ASSERT_NE(s, nullptr);
    char line[80];
    ASSERT_NE(dos::ReadLine(s, line, sizeof line), nullptr);
    EXPECT_STREQ(line, "a1\n");
    dos::CloseStream(s);
    EXPECT_EQ(dos::OpenStream("NOFILE.TXT", "r+"), nullptr);
    // NUL is the DOS null device: it opens and closes like a file but must leave none on the host.
    s = dos::OpenStream("NUL", "wt");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dos::CloseStream(s), 0);
    EXPECT_FALSE(tmach::FileExists("NUL"));
}

TEST(BiosVideo, ScrollAndTeletype) {
    tmach::Boot();
    namespace bios = platform::bios;
    bios::SetCursorPos(0, 0x1800);  // row 24
    // The line feed on the bottom row scrolls "ab" up to row 23; "cd" then fills row 24 and leaves
    // the cursor at column 2, position 0x1802.
    for (char c : std::string("ab\r\ncd")) bios::Teletype(0, uint8_t(c), 0);
    EXPECT_EQ(mem::ReadByte(0xB800, (23 * 80) * 2), 'a');  // scrolled up by one line
    EXPECT_EQ(mem::ReadByte(0xB800, (24 * 80) * 2), 'c');
    uint16_t pos = 0;
    bios::GetCursorPos(0, &pos, nullptr);
    EXPECT_EQ(pos, 0x1802);
    // A count of 0 lines clears the whole window to spaces in attribute 1Fh; offset 3998 is the
    // last of the 2000 two-byte cells.
    bios::ScrollDown(0, 0x1F, 0, 0, 24, 79);
    EXPECT_EQ(mem::ReadWord(0xB800, 0), 0x1F20);
    EXPECT_EQ(mem::ReadWord(0xB800, 3998), 0x1F20);
    // Mode 7 is the monochrome text mode, with its own video segment and its own CRTC port base.
    bios::SetVideoMode(7);
    EXPECT_EQ(bios::TextSegment(), 0xB000);
    EXPECT_EQ(platform::bda::GetWord(platform::bda::CrtcBase), 0x3B4);
}

}  // namespace
