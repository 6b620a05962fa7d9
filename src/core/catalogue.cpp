#include "core/catalogue.h"

#include <cstdio>

#include "platform/board/cp437.h"

namespace core {

const IndexPcInfo IndexPc[IndexPcCount] = {
    {"PC XT", "8088"}, {"PS 30", "80286"}, {"PS 80", "80386"}, {"PS 70", "80486"}};

namespace {
constexpr auto PM = TestGroup::ProcessorMemory;
constexpr auto FD = TestGroup::FixedDisk;
constexpr auto BD = TestGroup::BiosDos;
constexpr auto S = TestUnit::Seconds;
constexpr auto MS = TestUnit::Milliseconds;
constexpr auto US = TestUnit::Microseconds;

// Rows stand in the order of TestGroup, since GroupOf indexes by the enum value. Both ends are
// inclusive, and the three ranges cover tests 0 to 33 without gap or overlap.
const GroupInfo Groups[] = {
    {0, 14, "Processor And Memory Benchmarks"},
    {15, 26, "Fixed Disk Benchmarks"},
    {27, 33, "BIOS And DOS Benchmarks"},
};
}  // namespace

// Reference columns follow IndexPc, in hundredths of the row's unit: 21966 is 219.66 microseconds.
// Moving a row also means moving its row in the sequencer's DispatchTable.
const TestInfo TestCatalogue[TestCount] = {
    {"Processor Loop With CLC-commands", PM, US, {21966, 4991, 3554, 1867}},
    {"Processor Loop With IMUL-commands", PM, US, {23798, 3413, 1233, 795}},
    {"Mathcoprocessor Performance", PM, US, {0, 0, 1050, 575}},
    {"RAM Access, Block Size 8 Bits", PM, US, {9882, 1660, 1091, 707}},
    {"RAM Access, Block Size 16 Bits", PM, US, {7193, 831, 547, 379}},
    {"RAM Access, Block Size 32 bits", PM, US, {0, 0, 274, 214}},
    {"Expanded Memory Access, 8 Bits", PM, US, {0, 0, 0, 0}},
    {"Expanded Memory Access, 16 Bits", PM, US, {0, 0, 0, 0}},
    {"Expanded Memory Access, 32 Bits", PM, US, {0, 0, 0, 0}},
    {"Video RAM Write, 8 Bits", PM, US, {11164, 5308, 4741, 4390}},
    {"Video RAM Write, 16 Bits", PM, US, {9108, 4877, 4575, 4305}},
    {"Video RAM Write, 32 Bits", PM, US, {0, 0, 4434, 4316}},
    {"ROM Read, Block Size 8 Bits", PM, US, {9884, 1936, 1091, 679}},
    {"ROM Read, Block Size 16 Bits", PM, US, {7192, 969, 546, 349}},
    {"ROM Read, Block Size 32 Bits", PM, US, {0, 0, 275, 181}},
    {"HDisk 0 Track To Track Seek", FD, MS, {1658, 1027, 1250, 1150}},
    {"HDisk 0 Average Seek", FD, MS, {12685, 3846, 3703, 2765}},
    {"HDisk 0 Maximum Seek (Full Disk)", FD, MS, {43750, 12000, 11000, 7750}},
    {"Hdisk 0 DMA Speed Test", FD, S, {8520, 1210, 275, 0}},
    {"HDisk 0 Read Outer Tracks", FD, S, {4960, 700, 165, 200}},
    {"HDisk 0 Read Inner Tracks", FD, S, {4980, 700, 230, 200}},
    {"HDisk 1 Track To Track Seek", FD, MS, {1658, 1027, 1250, 1150}},
    {"HDisk 1 Average Seek", FD, MS, {12685, 3846, 3703, 2765}},
    {"HDisk 1 Maximum Seek (Full Disk)", FD, MS, {43750, 12000, 11000, 7750}},
    {"Hdisk 1 DMA Speed Test", FD, S, {8520, 1210, 275, 0}},
    {"HDisk 1 Read Outer Tracks", FD, S, {4960, 700, 165, 200}},
    {"HDisk 1 Read Inner Tracks", FD, S, {4980, 700, 230, 200}},
    {"BIOS Scroll Up 256 Lines", BD, S, {485, 370, 350, 355}},
    {"BIOS Scroll Down 256 Lines", BD, S, {485, 370, 350, 355}},
    {"BIOS Output", BD, S, {635, 215, 60, 30}},
    {"BIOS Teletype With Scroll", BD, S, {1185, 330, 210, 185}},
    {"MSDOS Output With Scroll", BD, S, {2180, 595, 315, 215}},
    {"MSDOS Output Without Scroll", BD, S, {1945, 430, 155, 50}},
    {"ANSI Driver Speed Test", BD, S, {4845, 770, 335, 0}},
};

const GroupInfo& GroupOf(TestGroup g) { return Groups[int(g)]; }

const char* UnitText(TestUnit u) {
    switch (u) {
        case TestUnit::Seconds: return " s ";
        case TestUnit::Milliseconds: return " ms";
        // The hex escape ends at the s, which is no hex digit; a letter from a to f there would
        // become part of it.
        case TestUnit::Microseconds: return " \xE6s";  // µ in code page 437
    }
    return "   ";
}

std::string UnitName(TestUnit u) {
    std::string text = platform::Cp437ToUtf8(UnitText(u));
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The reference is divided by the value, so a shorter time gives a higher index: reference 21966
// and value 4991 give 2196600 / 4991 = 440, shown as 4.40.
bool IndexOf(uint32_t value, uint32_t reference, uint32_t* quotient) {
    if (!HasValue(value) || !HasValue(reference)) return false;
    // The product in 64 bits: a ratio of two stored values above 42,949,672 would wrap
    // around in 32 and show a wrong figure; one whose quotient is past 32 bits has none.
    const uint64_t q = uint64_t(reference) * 100u / value;
    // On failure the quotient is left unwritten, so callers must test the return value first.
    if (q > UINT32_MAX) return false;
    *quotient = uint32_t(q);
    return true;
}

const char* IndexText(uint32_t value, uint32_t reference, char* buffer) {
    uint32_t q = 0;
    if (!IndexOf(value, reference, &q)) {
        std::snprintf(buffer, 16, "  --");
    } else {
        // The remainder is padded to two digits, so 405 reads 4.05. The largest quotient takes 11
        // characters and fits the 16 bytes.
        std::snprintf(buffer, 16, "%2lu.%02lu", (unsigned long)(q / 100), (unsigned long)(q % 100));
    }
    return buffer;
}

}  // namespace core
