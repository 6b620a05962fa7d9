#include "core/run.h"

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

}  // namespace core
