#pragma once
// A run held against a baseline, for CI: per test the baseline, now and their ratio, and
// which tests got slower than the threshold allows; its reports (text, CSV, JSON, JUnit
// XML). Every figure is a time, so a ratio above 1 is slower.
#include <string>
#include <vector>

#include "app/history.h"

namespace app {

constexpr double DefaultThreshold = 10;  // percent

struct TestComparison {
    core::TestId test = 0;
    bool compared = false;         // false: no figure on one side or both
    bool precise = false;          // both had a precise value (else the classic scores)
    double baseline = 0, now = 0;  // hundredths of the unit
    double ratio = 0;              // now / baseline
    bool regression = false;
};

struct Comparison {
    bool hasBaseline = false;  // false: there was none to compare with (`why`)
    std::string why;
    HistoryRun baseline, now;
    double threshold = DefaultThreshold;
    std::vector<TestComparison> tests;  // the tests of the groups now ran
    int regressions = 0;
};

// A test is a regression when now is slower than the baseline by more than `threshold`
// percent and, where repeats gave either side a spread, its fastest is still slower than
// the baseline's slowest. Precise values where both sides have them, else classic.
Comparison Compare(const HistoryRun& baseline, const HistoryRun& now, double threshold);
// Now without a baseline: every test skipped, `why` said.
Comparison WithoutBaseline(const HistoryRun& now, const std::string& why);

std::string ComparisonReport(ReportFormat format, const Comparison& c);
// JUnit XML of a run: a test suite per group run, a test case per test with its time, a
// failure per regression when there is a comparison.
std::string JunitReport(const RunFacts& facts, const ReportedComputer& c,
                        const Comparison* comparison);

}  // namespace app
