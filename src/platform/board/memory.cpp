#include "platform/board/memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace platform::mem {
namespace detail {
uint32_t TextRowsWritten = 0;  // Clear (boot) marks every row
alignas(HostPage) uint8_t Memory[Size];
}  // namespace detail
using detail::Memory;
using detail::TextRowsWritten;
namespace {
// One flag per 2 KB of address space is fine enough for ROM images; a byte each, since
// every program write looks at one.
constexpr uint32_t RomGrain = 2048;
bool RomMap[Size / RomGrain];

constexpr uint32_t TextBytes = TextRowBytes * TextRows;
constexpr uint32_t AllTextRows = (1u << TextRows) - 1;
constexpr uint8_t LastCell = TextRowBytes / 2 - 1;
TextSpan TextSpans[TextRows];
int TextScroll = 0, TextScrolls = 0;

inline void MarkTextCells(uint32_t row, uint8_t first, uint8_t last) {
    TextSpan& s = TextSpans[row];
    if (!(TextRowsWritten >> row & 1)) {
        TextRowsWritten |= 1u << row;
        s = {first, last};
        return;
    }
    if (first < s.first) s.first = first;
    if (last > s.last) s.last = last;
}

// B0000h and B8000h alike: the colour buffer lies 8000h above the monochrome one.
inline void MarkText(uint32_t linear) {
    const uint32_t off = (linear & ~0x8000u) - 0xB0000u;
    if (off >= TextBytes) return;
    const uint8_t cell = uint8_t(off % TextRowBytes / 2);
    MarkTextCells(off / TextRowBytes, cell, cell);
}

void MarkTextRange(uint32_t linear, size_t n) {
    for (uint32_t base : {0xB0000u, 0xB8000u}) {
        const uint32_t from = std::max(linear, base);
        const uint64_t to = std::min<uint64_t>(uint64_t(linear) + n, base + TextBytes);
        if (from >= to) continue;
        const uint32_t first = from - base, last = uint32_t(to - 1 - base);
        const uint32_t top = first / TextRowBytes, bottom = last / TextRowBytes;
        const auto cell = [](uint32_t off) { return uint8_t(off % TextRowBytes / 2); };
        if (top == bottom) {
            MarkTextCells(top, cell(first), cell(last));
            continue;
        }
        MarkTextCells(top, cell(first), LastCell);
        // The rows in between are written whole (a block move, a scroll).
        for (uint32_t row = top + 1; row < bottom; ++row) TextSpans[row] = {0, LastCell};
        TextRowsWritten |= ((1u << bottom) - 1) & ~((2u << top) - 1);
        MarkTextCells(bottom, 0, cell(last));
    }
}
}  // namespace

uint32_t TakeTextRowsWritten(TextSpan* span) {
    const uint32_t rows = TextRowsWritten;
    // All at once, in a few moves: quicker than picking out the rows, even for one.
    if (span) std::memcpy(span, TextSpans, sizeof TextSpans);
    TextRowsWritten = 0;
    return rows;
}

void NoteTextScroll(int by) {
    TextScroll = by;
    ++TextScrolls;
}

int TakeTextScroll() {
    const int by = TextScrolls == 1 ? TextScroll : 0;
    TextScroll = TextScrolls = 0;
    return by;
}

uint8_t* Base() { return Memory; }

void MoveBlock(void* to, const void* from, size_t n) {
    constexpr size_t Piece = 2048;
    auto* d = static_cast<uint8_t*>(to);
    const auto* s = static_cast<const uint8_t*>(from);
    // Towards lower addresses from the start, towards higher ones from the end: no piece
    // overwrites what a later one has still to read.
    if (d <= s) {
        for (size_t at = 0; at < n; at += Piece)
            std::memmove(d + at, s + at, std::min(Piece, n - at));
    } else {
        for (size_t end = n; end > 0;) {
            const size_t length = std::min(Piece, end);
            end -= length;
            std::memmove(d + end, s + end, length);
        }
    }
}

bool IsRom(uint32_t linear) { return RomMap[(linear & (Size - 1)) / RomGrain]; }

void SetRom(uint32_t linear, uint32_t length, bool rom) {
    for (uint32_t a = linear & ~(RomGrain - 1); a < linear + length && a < Size; a += RomGrain)
        RomMap[a / RomGrain] = rom;
}

void Clear() {
    std::memset(Memory, 0, sizeof Memory);
    std::fill(std::begin(RomMap), std::end(RomMap), false);
    TextRowsWritten = AllTextRows;
    for (TextSpan& span : TextSpans) span = {0, LastCell};
    TextScroll = TextScrolls = 0;
}

uint8_t ReadByte(uint16_t seg, uint16_t off) { return Memory[Linear(seg, off)]; }

uint16_t ReadWord(uint16_t seg, uint16_t off) {
    return uint16_t(ReadByte(seg, off) | (ReadByte(seg, uint16_t(off + 1)) << 8));
}

uint32_t ReadDword(uint16_t seg, uint16_t off) {
    return ReadWord(seg, off) | (uint32_t(ReadWord(seg, uint16_t(off + 2))) << 16);
}

void WriteByte(uint16_t seg, uint16_t off, uint8_t v) {
    uint32_t a = Linear(seg, off);
    if (IsRom(a) || Memory[a] == v) return;  // the same byte again changes nothing to show
    Memory[a] = v;
    MarkText(a);
}

void WriteWord(uint16_t seg, uint16_t off, uint16_t v) {
    if (off & 1) {
        WriteByte(seg, off, uint8_t(v));
        WriteByte(seg, uint16_t(off + 1), uint8_t(v >> 8));
        return;
    }
    // Both bytes in one 2 KB grain and one cell of a text buffer (a character and its
    // attribute, say): written and marked at once.
    const uint32_t a = Linear(seg, off);
    if (IsRom(a) || (Memory[a] == uint8_t(v) && Memory[a + 1] == uint8_t(v >> 8))) return;
    Memory[a] = uint8_t(v);
    Memory[a + 1] = uint8_t(v >> 8);
    MarkText(a);
}

void WriteDword(uint16_t seg, uint16_t off, uint32_t v) {
    WriteWord(seg, off, uint16_t(v));
    WriteWord(seg, uint16_t(off + 2), uint16_t(v >> 16));
}

namespace {
// A block that wraps neither at the end of its segment nor at 1 MB is one piece of the
// array (a screen, a line of it, a work block): copied at once.
bool OnePiece(uint16_t seg, uint16_t off, size_t n) {
    return n <= 0x10000u - off && Linear(seg, off) + n <= Size;
}

bool AnyRom(uint32_t linear, size_t n) {
    for (uint32_t a = linear & ~(RomGrain - 1); a < linear + n; a += RomGrain)
        if (IsRom(a)) return true;
    return false;
}
}  // namespace

void CopyOut(uint16_t seg, uint16_t off, void* dst, size_t n) {
    auto* d = static_cast<uint8_t*>(dst);
    if (OnePiece(seg, off, n)) {
        std::memcpy(d, Memory + Linear(seg, off), n);
        return;
    }
    for (size_t i = 0; i < n; ++i) d[i] = ReadByte(seg, uint16_t(off + i));
}

void CopyIn(uint16_t seg, uint16_t off, const void* src, size_t n) {
    auto* s = static_cast<const uint8_t*>(src);
    if (OnePiece(seg, off, n) && !AnyRom(Linear(seg, off), n)) {
        std::memcpy(Memory + Linear(seg, off), s, n);
        MarkTextRange(Linear(seg, off), n);
        return;
    }
    for (size_t i = 0; i < n; ++i) WriteByte(seg, uint16_t(off + i), s[i]);
}

void Move(uint16_t seg, uint16_t from, uint16_t to, size_t n) {
    if (OnePiece(seg, from, n) && OnePiece(seg, to, n) && !AnyRom(Linear(seg, to), n)) {
        MoveBlock(Memory + Linear(seg, to), Memory + Linear(seg, from), n);
        MarkTextRange(Linear(seg, to), n);
        return;
    }
    std::vector<uint8_t> block(n);
    CopyOut(seg, from, block.data(), n);
    CopyIn(seg, to, block.data(), n);
}

void Poke(uint32_t linear, uint8_t v) {
    Memory[linear & (Size - 1)] = v;
    MarkText(linear & (Size - 1));
}

void PokeBlock(uint32_t linear, const void* src, size_t n) {
    auto* s = static_cast<const uint8_t*>(src);
    for (size_t i = 0; i < n; ++i) Poke(linear + uint32_t(i), s[i]);
}

}  // namespace platform::mem
