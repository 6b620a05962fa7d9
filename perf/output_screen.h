#pragma once
// What the output benchmarks start from: the BIOS and DOS result screen as it stands
// before its tests, and the seven tests by number.
#include <cstdint>

#include "bench/output_tests.h"
#include "platform/board/memory.h"
#include "ui/screen.h"

namespace perf {

inline void Text(int col, int row, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col)
        platform::mem::WriteWord(0xB800, uint16_t(2 * (row * 80 + col)),
                                 uint16_t(attr << 8 | uint8_t(*s)));
}

// The BIOS and DOS result screen as it stands before its tests: frame, headings, rows.
inline void DrawResultScreen() {
    ui::ClearScreen(0x1F);
    for (int c = 1; c < 79; ++c) {
        Text(c, 0, "\xCD", 0x1F);
        Text(c, 24, "\xCD", 0x1F);
    }
    for (int r = 1; r < 24; ++r) {
        Text(0, r, "\xBA", 0x1F);
        Text(79, r, "\xBA", 0x1F);
    }
    Text(0, 0, "\xC9", 0x1F);
    Text(79, 0, "\xBB", 0x1F);
    Text(0, 24, "\xC8", 0x1F);
    Text(79, 24, "\xBC", 0x1F);
    Text(28, 0,
         "\xB5"
         "BIOS And DOS Benchmarks\xC6",
         0x1F);
    Text(2, 2, "Test program      ZEMTOVA V 1.3", 0x1F);
    Text(41, 4, "Result      Index relative to", 0x1F);
    const char* names[] = {
        "BIOS Scroll Up 256 Lines",  "BIOS Scroll Down 256 Lines", "BIOS Output",
        "BIOS Teletype With Scroll", "MSDOS Output With Scroll",   "MSDOS Output Without Scroll",
        "ANSI Driver Speed Test"};
    for (int i = 0; i < 7; ++i) {
        uint8_t attr = (6 + i) % 2 ? 0x17 : 0x1F;
        for (int c = 1; c < 79; ++c) Text(c, 6 + i, " ", attr);
        Text(2, 6 + i, names[i], attr);
        Text(42, 6 + i, "   0.10 s  \xB3 97.00\xB3 74.00\xB3 70.00\xB3 20.00", attr);
    }
    Text(2, 6, "Testing BIOS Scroll Up 256 Lines", 0x9F);
    ui::HideCursor();
}

inline core::TestResult RunTest(int test) {
    switch (test) {
        case 27: return bench::BiosScrollTest(bench::ScrollDirectionUp);
        case 28: return bench::BiosScrollTest(bench::ScrollDirectionDown);
        case 29: return bench::BiosOutputTest();
        case 30: return bench::BiosTeletypeTest();
        case 31: return bench::DosOutputScrollTest();
        case 32: return bench::DosOutputNoScrollTest();
        default: return bench::AnsiDriverTest();
    }
}

}  // namespace perf
