#include "bench/cpu_tests.h"

#include "core/cpu_ident.h"
#include "core/timing.h"

namespace bench {
namespace {
constexpr int Bursts = 99;
}  // namespace

core::TestResult CpuLoopTest(int kind) {
    // The multiply factors are whatever the registers hold: after the first burst the
    // high half of the count just added, which is 0.
    uint16_t ax = 0, dx = 0;
    return core::MedianSeriesScore([&](core::BurstSeries& series) {
        for (int i = 1; i < Bursts + 1; ++i) {
            if (kind == 1) {
                core::TimedBurst(series, [] { platform::cpu::ClcLoop(); });
            } else {
                ax = core::TimedBurst(series, [&] { platform::cpu::ImulLoop(&ax, &dx); });
                dx = 0;
            }
        }
    });
}

core::TestResult CoprocessorTest() {
    if (core::DetectCoprocessor() == core::CoNone) return {};
    return core::MedianSeriesScore([](core::BurstSeries& series) {
        for (int i = 1; i < Bursts + 1; ++i) {
            core::TimedBurst(
                series, [] { platform::cpu::FpuDivideSetup(); },
                [] { platform::cpu::FpuDivideLoop(); });
            platform::cpu::FpuDivideDone();
        }
    });
}

}  // namespace bench
