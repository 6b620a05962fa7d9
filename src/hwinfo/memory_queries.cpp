#include "hwinfo/memory_queries.h"

#include <cstring>

#include "core/ems_query.h"
#include "core/run_state.h"
#include "platform/bios/bios.h"
#include "platform/board/memory.h"
#include "platform/board/ports.h"
#include "platform/chips/cmos.h"
#include "platform/chips/ems.h"
#include "platform/dos/dos.h"
#include "ui/screen.h"

namespace hwinfo {

uint16_t BaseMemoryKb() { return platform::bios::MemorySizeKb(); }

// The code of an EXE starts right behind its 256-byte prefix.
uint16_t ProgramCodeSegment() { return uint16_t(platform::dos::ProgramPsp() + 0x10); }

// Counts in 16-byte paragraphs, 64 to the KB, so the memory size can be compared with a segment.
// With 640 KB and code at 1000h: 40960 - 4096 = 36864 paragraphs, and the shift by 6 gives 576 KB,
// dropping any part of a KB.
uint16_t ProgramFreeKb() {
    return uint16_t(uint16_t(uint16_t(BaseMemoryKb() * 64) - ProgramCodeSegment()) >> 6);
}

// EMS pages are 16 KB each. A full pool gives 0, which stays distinct from NoFigure for no
// expanded memory.
uint16_t EmsFreeKb() {
    if (!core::EmsPresent()) return NoFigure;
    uint16_t unallocated = 0, total = 0;
    platform::ems::GetPageCounts(&unallocated, &total);
    return uint16_t(unallocated * 16);
}

uint16_t EmsTotalKb() {
    if (!core::EmsPresent()) return NoFigure;
    uint16_t unallocated = 0, total = 0;
    platform::ems::GetPageCounts(&unallocated, &total);
    return uint16_t(total * 16);
}

uint16_t EmsHandleCount() {
    if (!core::EmsPresent()) return NoFigure;
    uint16_t handles = 0;
    platform::ems::GetHandleCount(&handles);
    return handles;
}

void PrintEmsVersion() {
    if (!core::EmsPresent()) return;
    uint8_t bcd = 0;
    platform::ems::GetVersion(&bcd);
    // The version is one BCD byte, major digit in the high nibble: 32h prints as 3.2.
    ui::Print("%u.%u", unsigned(bcd >> 4), unsigned(bcd & 0x0F));
}

// CMOS holds the size as low byte 17h and high byte 18h: 00h and 04h give 1024 KB. A zero from
// either source becomes NoFigure, and a NoFigure from EmsFreeKb passes through unchanged.
uint16_t ExtendedMemoryKb() {
    uint16_t kb = 0;
    if (core::IsAtClass())
        kb = uint16_t(ReadCmos(0x17) + 256 * ReadCmos(0x18));
    else
        kb = EmsFreeKb();  // the older machines have no CMOS figure to ask
    return kb == 0 ? NoFigure : kb;
}

uint8_t ReadCmos(uint8_t reg) {
    // The register must be selected before the data port is read. Bit 7 of the index port masks
    // the NMI on an AT, so it is kept clear.
    platform::ports::Out(platform::cmos::IndexPort, uint8_t(reg & 0x7F));
    return platform::ports::In(platform::cmos::DataPort);
}

OptionRomList FindOptionRoms() {
    // The scan takes (FF80h - C000h) / 40h = 254 steps, exactly the size of the segments array;
    // widening the range or narrowing the step needs a larger array.
    OptionRomList found{};
    // Every 1 KB boundary is looked at, also inside a ROM already found.
    for (uint16_t seg = 0xC000; seg < 0xFF80; seg = uint16_t(seg + 0x40))
        if (platform::mem::ReadWord(seg, 0) == 0xAA55) found.segments[found.count++] = seg;
    return found;
}

namespace {

// One search pass; on success *found is the offset just behind the keyword's last
// character, one step on.
bool FindKeyword(uint16_t segment, uint16_t length, const char* keyword, uint16_t step,
                 uint16_t* found) {
    const size_t n = std::strlen(keyword);
    size_t k = 0;
    // The offset is 32 bits wide so that it can pass FFFFh: with length FFFFh and step 2, a 16-bit
    // offset would wrap from FFFEh to 0 and never end the loop.
    for (uint32_t off = 0; off < length; off += step) {
        uint8_t b = platform::mem::ReadByte(segment, uint16_t(off));
        uint8_t upper = (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b;
        if (b < 0x80 && upper == uint8_t(keyword[k])) {
            if (++k == n) {
                *found = uint16_t(off + step);
                return true;
            }
        } else {
            k = 0;  // this byte does not start a new match
        }
    }
    return false;
}

void CopyText(const char* text, char* buffer, size_t size) {
    if (size == 0) return;
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = 0;
}

}  // namespace

void RomCopyrightText(uint16_t segment, uint16_t length, char* buffer, size_t size) {
    struct Pass {
        const char* keyword;
        uint16_t step;
    };
    // Order decides: the first pass that matches supplies the text. Step 2 reads the even offsets,
    // for ROMs that hold one character in every other byte.
    constexpr Pass Passes[] = {{"COPYRIGHT", 1}, {"COPYRIGHT", 2}, {"COPR.", 1}, {"COPR.", 2}};
    for (const Pass& p : Passes) {
        uint16_t off = 0;
        if (!FindKeyword(segment, length, p.keyword, p.step, &off)) continue;
        if (platform::mem::ReadByte(segment, off) == ' ') off = uint16_t(off + p.step);
        size_t n = 0;
        // The text runs to the first control or non-ASCII byte, however far; only the
        // buffer bounds it.
        while (n + 1 < size) {
            uint8_t b = platform::mem::ReadByte(segment, off);
            if (b < 0x20 || b >= 0x7F) break;
            buffer[n++] = char(b);
            off = uint16_t(off + p.step);
        }
        if (size) buffer[n] = 0;
        return;
    }
    CopyText("<none found>", buffer, size);
}

// For FE00h and 2000h the offset is 1FF5h, which is address FFFF5h, where a PC BIOS keeps its
// date. A length below 11 wraps to the end of the segment.
void RomDateText(uint16_t segment, uint16_t length, char buffer[9]) {
    platform::mem::CopyOut(segment, uint16_t(length - 11), buffer, 8);
    buffer[8] = 0;
    // One slash in either place is enough to keep the text.
    if (buffer[2] != '/' && buffer[5] != '/') CopyText("<none>", buffer, 9);
}

const char* RomFunctionName(uint16_t segment) {
    switch (segment) {
        case 0xC000: return "Graphics Adapter";
        case 0xC600: return "Professional GC";
        case 0xC800: return "Disk Controller";
        case 0xDA00: return "Voice Communication";
        default: return "Function Unknown";
    }
}

const char* ModelName(uint8_t modelByte) {
    switch (modelByte) {
        case 0xF8: return "IBM PS/2 model 70 (or 80)";
        case 0xF9: return "IBM PC Convertible";
        case 0xFA: return "IBM PS/2 model 30";
        case 0xFB: return "IBM PC XT";
        case 0xFC: return "IBM PC AT";
        case 0xFD: return "IBM PC jr";
        case 0xFE: return "IBM PC XT";
        case 0xFF: return "IBM original PC";
        default: return "<unknown>";
    }
}

bool BasicInRom() {
    // Vector 18h lies at 4 * 18h = 60h, offset word first, then segment.
    return platform::mem::ReadWord(0, 0x60) == 0x0000 && platform::mem::ReadWord(0, 0x62) == 0xF600;
}

}  // namespace hwinfo
