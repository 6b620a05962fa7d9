#include "core/run.h"

#include <algorithm>
#include <cstddef>

namespace core {

uint16_t GroupBit(TestGroup group) {
    switch (group) {
        case TestGroup::ProcessorMemory: return GroupProcessorMemory;
        case TestGroup::FixedDisk: return GroupFixedDisk;
        case TestGroup::BiosDos: return GroupBiosDos;
    }
    return 0;
}

void KeepResult(Run& run, TestId test, const TestResult& result) {
    const size_t t = size_t(test);
    run.scores[t] = result.score;
    run.precise[t] = result.precise;
    run.spread[t] =
        HasPrecise(result.precise) ? Spread{result.precise, result.precise, 1} : Spread{};
}

TestResult ResultOf(const Run& run, TestId test) {
    return {run.scores[size_t(test)], run.precise[size_t(test)]};
}

bool HasResult(const Run& run, TestId test) {
    return core::HasResult(run.scores[size_t(test)], run.precise[size_t(test)]);
}

void MarkGroupRun(Run& run, TestGroup group) { run.groupsRun |= GroupBit(group); }

Run MedianOfRounds(const std::vector<Run>& rounds) {
    Run out;
    if (rounds.empty()) return out;
    out.facts = rounds.front().facts;
    for (const Run& r : rounds) out.groupsRun |= r.groupsRun;
    std::vector<const Run*> timed;
    for (size_t t = 0; t < size_t(TestCount); ++t) {
        timed.clear();
        for (const Run& r : rounds)
            if (HasPrecise(r.precise[t])) timed.push_back(&r);
        if (timed.empty()) {
            out.scores[t] = rounds.front().scores[t];
            continue;
        }
        std::stable_sort(timed.begin(), timed.end(),
                         [t](const Run* a, const Run* b) { return a->precise[t] < b->precise[t]; });
        const Run& middle = *timed[(timed.size() - 1) / 2];
        out.scores[t] = middle.scores[t];
        out.precise[t] = middle.precise[t];
        out.spread[t] = {timed.front()->precise[t], timed.back()->precise[t], int(timed.size())};
    }
    return out;
}

}  // namespace core
