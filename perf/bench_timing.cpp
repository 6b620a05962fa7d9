// The precise values of the 15 processor and memory tests, each beside an independent
// timing of the same work.
//
//   cmake --build build -j 6 --target perf_bench_timing && build/perf_bench_timing
//
// The machine is the one the program boots (host processor, host clock, the expanded
// memory manager it loads), and each test is measured as a view of its result screen
// measures it: GetScore, with nothing set that the program does not set. Beside it,
// Google Benchmark times the test's timed work alone in a plain loop, without the timer:
// the same instruction loops, the same string moves of the same widths between the same
// model memories at the same offsets, in the same order. Its time per pass becomes the
// same figure the test stores, hundredths of a microsecond (ns x 2.38 counts per µs
// / 1000 / 119).
//
// Each burst's work runs alone between two fences there, as it runs between the gate's
// port writes (tests/bench/plain_work.h), and every iteration times a pass of it and
// then the fences alone with the steady clock: the difference is the iteration's time.
// A repetition is 400 iterations, a few milliseconds, and the program measures once in
// the middle of them, so that both see the processor at the same speed (the host's
// other load moves it by a third and more within seconds).
//
// Every test runs 5 times (repetitions). The table at the end gives per test the
// program's precise value (min, median and max of the 5 runs), the independent value
// (median), the ratio of the two (median, min and max of the 5 runs' ratios), the
// spread of the program's values (max / min) and that of the independent ones. Goal on
// an idle machine: ratio 0.95 to 1.05, spread at most 1.10. A moment of load shows as a
// ratio far from 1 in one run only; run it again on an idle machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/sequencer.h"
#include "core/catalogue.h"
#include "core/run_state.h"
#include "platform/board/clock.h"
#include "platform/board/machine.h"
#include "platform/boot/boot.h"
#include "tests/bench/plain_work.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

constexpr int Runs = 5;
constexpr core::TestId LastTest = 14;

// The program's machine on this computer. The test machine only lends its surroundings:
// no terminal, and a key the dialog of a stuck timer would wait for is not there (the
// benchmark then reports the test as failed).
void BootHost() {
    tmach::Boot(tmach::TestConfig());
    platform::clock::UseVirtual(false);
    platform::Boot(platform::HostMachineConfig());
    tmach::ThisRun() = core::Run{};
    ui::InitScreen();
    core::ReadMachineFacts();
}

// Iterations of the independent timing in one repetition; the program measures once,
// in the middle of them, so that both see the processor at the same speed.
constexpr int Iterations = 400;

void BM_Test(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const core::TestId test = core::TestId(state.range(0));
    plainwork::Work work = plainwork::WorkOf(test);
    bool measured = true;
    int i = 0;
    for (auto _ : state) {
        if (i++ == Iterations / 2) {
            // The program's value, as the first drawing of the test's row in a run gets
            // it, with what the plain work took given back meanwhile.
            work.done();
            tmach::ThisRun() = core::Run{};
            measured = tmach::Run([&] { bench::GetScore(tmach::ThisRun(), test).score; });
            work = plainwork::WorkOf(test);
        }
        const auto from = Clock::now();
        work.pass();
        const auto between = Clock::now();
        work.reference();
        const auto to = Clock::now();
        state.SetIterationTime(
            std::chrono::duration<double>((between - from) - (to - between)).count());
    }
    work.done();
    const double precise = tmach::ThisRun().precise[size_t(test)];
    if (!measured || !core::HasPrecise(precise)) {
        state.SkipWithError(measured ? "the test did not measure on this machine"
                                     : "the timer error dialog opened");
        return;
    }
    state.counters["program"] = precise;
    state.counters["classic"] = tmach::ThisRun().scores[size_t(test)];
}

struct Figures {
    std::vector<double> program, independent;
};
std::map<int, Figures> Table;

// Keeps every repetition's figures beside the usual console report.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const auto program = r.counters.find("program");
            if (program == r.counters.end() || r.iterations == 0) continue;
            const int test = std::stoi(r.run_name.args);
            // With manual time this is the sum of the iterations' times.
            const double ns = r.real_accumulated_time * 1e9 / double(r.iterations);
            Table[test].program.push_back(program->second.value);
            Table[test].independent.push_back(plainwork::ScoreOfNs(ns));
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void PrintTable() {
    std::printf("\n%-33s %-26s %9s %-23s %6s\n", "hundredths of a µs", "program: min median max",
                "independ.", "ratio: median min max", "spread");
    for (const auto& [test, f] : Table) {
        std::vector<double> ratios;
        for (size_t i = 0; i < f.program.size(); ++i)
            ratios.push_back(f.program[i] / f.independent[i]);
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const auto [plo, phi] = std::minmax_element(f.program.begin(), f.program.end());
        const auto [ilo, ihi] = std::minmax_element(f.independent.begin(), f.independent.end());
        std::printf("%2d %-30.30s %8.4f %8.4f %8.4f %9.4f %7.3f %7.3f %7.3f %6.3f %6.3f\n", test,
                    core::TestCatalogue[test].name, *plo, Median(f.program), *phi,
                    Median(f.independent), Median(ratios), *lo, *hi, *phi / *plo, *ihi / *ilo);
    }
}

}  // namespace

BENCHMARK(BM_Test)
    ->DenseRange(0, LastTest)
    ->Repetitions(Runs)
    ->Iterations(Iterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BootHost();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
