// Benchmark scores on this machine, beside a plain measurement of the same instruction
// sequences, and the cost of the timing itself.
//
//   build/perf_bench_timing
//
// For each test, over 10 runs: the classic score (hundredths of a microsecond, as the
// result screens show it) as min / median / max; the precise value of the same runs as
// precise_min / precise_median / precise_max; and "plain_score": the value the same work
// gets from a loop timed with the steady clock (ns per burst x 2.38 counts per µs x
// bursts / 119). precise_vs_plain is precise_median / plain_score (1.00: the same), and
// precise_spread is precise_max / precise_min.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/cpu_tests.h"
#include "bench/memory_tests.h"
#include "bench/timing.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos_memory.h"
#include "platform/ems.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;
namespace cpu = platform::cpu;

namespace {

// The host machine: its processor, its clock, a memory manager.
void BootHost() {
    auto c = tmach::TestConfig();
    c.cpu = cpu::HostCpuConfig();
    c.ems.installed = true;
    tmach::Boot(c);
    platform::clock::UseVirtual(false);
    platform::Boot(c);
    ui::InitScreen();
    bench::TimerErrorShown = 1;  // an empty burst may well read 0: no dialog here
}

void Spread(benchmark::State& state, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    state.counters["min"] = v.front();
    state.counters["median"] = v[v.size() / 2];
    state.counters["max"] = v.back();
}

template <typename F>
double PlainNsPerRun(F work, int runs = 2000) {
    // The median of nine batches: one batch the scheduler broke into does not count.
    std::vector<double> batches;
    for (int b = 0; b < 9; ++b) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) work();
        auto t1 = std::chrono::steady_clock::now();
        batches.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / runs);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

double ScoreOf(double nsPerBurst, int bursts) { return nsPerBurst * 2.38e-3 * bursts / 119.0; }

// One run of a test: its classic score, and its precise value beside it.
struct Runs {
    std::vector<double> classic, precise;
    template <typename F>
    void Add(F test) {
        classic.push_back(test());
        double p = 0;
        if (bench::LastPreciseResult(&p)) precise.push_back(p);
    }
};

void Report(benchmark::State& state, Runs& runs, double plainNsPerBurst, int bursts) {
    Spread(state, runs.classic);
    state.counters["plain_ns_per_burst"] = plainNsPerBurst;
    const double plain = ScoreOf(plainNsPerBurst, bursts);
    state.counters["plain_score"] = plain;
    std::vector<double>& p = runs.precise;
    if (p.empty()) return;
    std::sort(p.begin(), p.end());
    state.counters["precise_min"] = p.front();
    state.counters["precise_median"] = p[p.size() / 2];
    state.counters["precise_max"] = p.back();
    state.counters["precise_vs_plain"] = p[p.size() / 2] / plain;
    state.counters["precise_spread"] = p.back() / p.front();
}

void BM_EmptyBurstCounts(benchmark::State& state) {
    BootHost();
    std::vector<double> counts;
    for (auto _ : state) counts.push_back(bench::TimedBurst([] {}));
    double sum = 0;
    for (double c : counts) sum += c;
    state.counters["mean_counts"] = sum / double(counts.size());
    Spread(state, counts);
}
BENCHMARK(BM_EmptyBurstCounts)->Iterations(20000);

constexpr int RunsPerTest = 10;

void BM_ClcLoop(benchmark::State& state) {
    BootHost();
    Runs runs;
    for (auto _ : state) runs.Add([] { return bench::CpuLoopTest(1); });
    Report(state, runs, PlainNsPerRun([] { cpu::ClcLoop(); }), 99);
}
BENCHMARK(BM_ClcLoop)->Iterations(RunsPerTest)->Unit(benchmark::kMillisecond);

void BM_ImulLoop(benchmark::State& state) {
    BootHost();
    Runs runs;
    for (auto _ : state) runs.Add([] { return bench::CpuLoopTest(2); });
    uint16_t ax = 0, dx = 0;
    Report(state, runs, PlainNsPerRun([&] {
               cpu::ImulLoop(&ax, &dx);
               dx = 0;
           }),
           99);
}
BENCHMARK(BM_ImulLoop)->Iterations(RunsPerTest)->Unit(benchmark::kMillisecond);

void BM_Coprocessor(benchmark::State& state) {
    BootHost();
    Runs runs;
    for (auto _ : state) runs.Add([] { return bench::CoprocessorTest(); });
    cpu::FpuDivideSetup();
    const double plain = PlainNsPerRun([] { cpu::FpuDivideLoop(); });
    cpu::FpuDivideDone();
    Report(state, runs, plain, 99);
}
BENCHMARK(BM_Coprocessor)->Iterations(RunsPerTest)->Unit(benchmark::kMillisecond);

// Memory tests: args are the TestId.
void BM_MemoryTest(benchmark::State& state) {
    BootHost();
    const bench::TestId test = bench::TestId(state.range(0));
    uint32_t (*run)(bench::TestId) = test <= 5    ? bench::RamAccessTest
                                     : test <= 8  ? bench::EmsAccessTest
                                     : test <= 11 ? bench::VideoRamWriteTest
                                                  : bench::RomReadTest;
    Runs runs;
    for (auto _ : state) runs.Add([&] { return run(test); });
    // The test's own sequence of 200 moves (the same widths, memories, offsets and
    // directions), in a plain loop without the gate around each.
    const int width = 8 << ((test - 3) % 3);
    const uint32_t units = uint32_t(bench::MoveBlockSize / (width / 8));
    uint16_t block = 0;
    platform::dos::Allocate(bench::WorkBlockParagraphs, &block);
    uint16_t handle = 0;
    platform::ems::AllocatePages(1, &handle);
    platform::ems::MapPage(0, 0, handle);
    const uint16_t frame = 0xE000;
    std::vector<cpu::StringMove> moves;
    auto add = [&](uint16_t dst, uint16_t src, int j) {
        moves.push_back(
            cpu::PrepareMove(width, dst, src, uint16_t(j * bench::MoveBlockSize), units));
    };
    if (test <= 5) {
        for (int j = 0; j < 100; ++j) {
            add(block, platform::dos::ProgramDataSegment(), j);
            add(block, platform::dos::ProgramDataSegment(), j);
        }
    } else if (test <= 8) {
        for (int pass = 0; pass < 4; ++pass)
            for (int j = 0; j < 25; ++j) {
                add(frame, block, j);
                if (width == 32)
                    add(frame, block, j);
                else
                    add(block, frame, j);
            }
    } else if (test <= 11) {
        for (int pass = 0; pass < 20; ++pass)
            for (int j = 0; j < 5; ++j) {
                add(ui::ScreenSegment, block, j);
                add(ui::ScreenSegment, block, j);
            }
    } else {
        for (int pass = 0; pass < 20; ++pass)
            for (int j = 0; j < 10; ++j) add(block, bench::RomTestSegment, j);
    }
    const double perSequence = PlainNsPerRun(
        [&] {
            for (const cpu::StringMove& m : moves) cpu::RepMove(m);
        },
        200);
    Report(state, runs, perSequence / double(moves.size()), int(moves.size()));
    platform::ems::ReleasePages(handle);
    platform::dos::Free(block);
}
BENCHMARK(BM_MemoryTest)->DenseRange(3, 14)->Iterations(RunsPerTest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
