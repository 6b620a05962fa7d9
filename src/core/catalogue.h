#pragma once
// The 34 benchmark tests, the four reference machines and the index against them.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace core {

using TestId = int;  // 0 to 33: the order of the catalogue, score sets, screens and files
constexpr int TestCount = 34;
using ScoreSet = std::array<uint32_t, TestCount>;  // hundredths of the test's unit; 0 = none

constexpr uint32_t NoResult = 0xFFFFFFFFu;  // also means no result wherever shown
inline bool HasValue(uint32_t v) { return v != 0 && v != NoResult; }

// The same results at full resolution: the test's formula applied to the exact time the
// host clock measured, in the same hundredths of the test's unit. A test that was not
// measured (or could not run) has none.
using PreciseSet = std::array<double, TestCount>;
constexpr double NoPrecise = std::numeric_limits<double>::quiet_NaN();
inline bool HasPrecise(double v) { return !std::isnan(v); }
// A test with a classic value or at least its exact time has its result; only one
// without either (it could not run, or failed) is measured when a screen asks again.
inline bool HasResult(uint32_t classic, double precise) {
    return classic != 0 || HasPrecise(precise);
}
inline PreciseSet NoPreciseSet() {
    PreciseSet s;
    s.fill(NoPrecise);
    return s;
}

// What one measurement gives: the classic score and, beside it, the same result at full
// resolution (none when the test timed nothing: it could not run).
struct TestResult {
    uint32_t score = 0;
    double precise = NoPrecise;
};

enum class TestGroup { ProcessorMemory, FixedDisk, BiosDos };
enum class TestUnit { Seconds, Milliseconds, Microseconds };

constexpr int IndexPcCount = 4;
// The texts are held in the tables themselves, so that the tables are read-only data.
struct IndexPcInfo {
    char heading[6];    // "PC XT"
    char processor[6];  // "8088"
};
extern const IndexPcInfo IndexPc[IndexPcCount];

struct TestInfo {
    char name[34];
    TestGroup group;
    TestUnit unit;
    uint32_t reference[IndexPcCount];  // 0: no reference result on that machine
};
extern const TestInfo TestCatalogue[TestCount];

// The tests of a group, first to last, and the title of its result screen: the one
// place that says which tests a screen or a sheet section lists.
struct GroupInfo {
    TestId first, last;
    const char* title;
};
const GroupInfo& GroupOf(TestGroup g);
// The groups in the order they are run, shown and reported.
constexpr TestGroup GroupOrder[] = {TestGroup::ProcessorMemory, TestGroup::FixedDisk,
                                    TestGroup::BiosDos};

// " s ", " ms" or " µs" in code page 437.
const char* UnitText(TestUnit u);
// The same without its blanks, in UTF-8 ("s", "ms", "µs"): the unit as files and reports
// name it.
std::string UnitName(TestUnit u);

// The quotient (reference x 100) / value, truncated, or no index (false) when either is
// 0 or FFFFFFFFh or the quotient needs more than 32 bits.
bool IndexOf(uint32_t value, uint32_t reference, uint32_t* quotient);
// "%2lu.%02lu" of the index, or "  --"; the buffer needs 16 bytes.
const char* IndexText(uint32_t value, uint32_t reference, char* buffer);

}  // namespace core
