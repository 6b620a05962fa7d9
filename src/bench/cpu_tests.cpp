#include "bench/cpu_tests.h"

#include "bench/cpu_ident.h"
#include "bench/timing.h"

namespace bench {
namespace {
constexpr int Bursts = 99;
// The divisor that gives the scores their scale; stored results and references use it.
constexpr uint32_t CountsPerHundredthUs = 119;
}  // namespace

uint32_t CpuLoopTest(int kind) {
    uint32_t sum = 0;
    // The multiply factors are whatever the registers hold: after the first burst the
    // high half of the count just added, which is 0.
    uint16_t ax = 0, dx = 0;
    for (int i = 1; i < Bursts + 1; ++i) {
        BurstCount c;
        if (kind == 1) {
            c = TimedBurst([] { platform::cpu::ClcLoop(); });
        } else {
            c = TimedBurst([&] { platform::cpu::ImulLoop(&ax, &dx); });
            ax = c;
            dx = 0;
        }
        sum += c;
    }
    return sum / CountsPerHundredthUs;
}

uint32_t CoprocessorTest() {
    if (DetectCoprocessor() == CoNone) return 0;
    uint32_t sum = 0;
    for (int i = 1; i < Bursts + 1; ++i) {
        sum += TimedBurst([] { platform::cpu::FpuDivideSetup(); },
                          [] { platform::cpu::FpuDivideLoop(); });
        platform::cpu::FpuDivideDone();
    }
    return sum / CountsPerHundredthUs;
}

}  // namespace bench
