#pragma once
// This run of the program as a value: each test's figures as it measured them, the
// groups whose screens were filled, and the facts it was made under. The sequencer fills
// it from each test's whole result; the result screens, the result file and the reports
// are handed it. The program keeps one; a run without the full-screen interface too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"

namespace core {

// A test's precise values over its measurements: the fewest, the most (hundredths of
// the unit, as the precise values) and how many there were. A run keeps one measurement
// of each test (n 1, or 0 for none); a run of rounds (MedianOfRounds) the rounds' spread;
// a run read from a report or the history has a spread only where it said so.
struct Spread {
    double min = NoPrecise, max = NoPrecise;
    int n = 0;
};
using SpreadSet = std::array<Spread, TestCount>;

// What a run's figures were measured on, besides the model PC's own facts.
struct RunFacts {
    std::string id;    // the run's UUID, as the run history keeps it; "" until it has one
    std::string date;  // when the run began, ISO 8601 in UTC: 2026-01-05T10:00:00Z; "" unknown
    std::string hostName, processorModel, kernelRelease;
    int processorCount = 0;
    int64_t memoryBytes = 0;  // the host's memory; 0 unknown
    // What the fixed-disk tests read: devices, or the program's test image; without
    // either, why.
    std::vector<std::string> disks;
    bool testImage = false;
    std::string whyNoDisk;
    // A disk that changed while it was measured (its tests from then on have no
    // results): how; else "".
    std::string diskChange;
    // Where the screen-output tests wrote: "reference" or "tty" and the terminal's
    // name; without a terminal, why.
    std::string terminalKind, terminal, whyNoTerminal;
};

// The groups as bits of Run::groupsRun.
constexpr uint16_t GroupProcessorMemory = 1, GroupFixedDisk = 2, GroupBiosDos = 4;
constexpr uint16_t AllGroups = 7;
uint16_t GroupBit(TestGroup group);

struct Run {
    ScoreSet scores{};                    // classic; 0: none (yet)
    PreciseSet precise = NoPreciseSet();  // none where a test did not measure
    SpreadSet spread{};
    // Groups whose result screen was filled for this computer; a group never loses its
    // bit (GroupsRun).
    uint16_t groupsRun = 0;
    RunFacts facts;
};

// A test's whole result, kept as the run's result of that test.
void KeepResult(Run& run, TestId test, const TestResult& result);
TestResult ResultOf(const Run& run, TestId test);
// A classic value or at least its exact time: a test without either is measured again
// when a screen asks for it.
bool HasResult(const Run& run, TestId test);
void MarkGroupRun(Run& run, TestGroup group);

// The same groups measured in several rounds, each a run of its own, as one run: each
// test's classic score and precise value are those of the round whose precise value is
// the median (of an even number, the lower of the two in the middle; of equal ones, the
// earlier round), a pair measured together and never a figure between two; its spread is
// the fewest and the most of the rounds that timed it, and how many did. A test no
// round timed keeps what the first round has. The facts are the first round's; the
// groups run, those of all rounds.
Run MedianOfRounds(const std::vector<Run>& rounds);

}  // namespace core
