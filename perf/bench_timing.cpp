// The precise values of the 15 processor and memory tests, each beside an independent
// timing of the same work.
//
//   taskset -c 12 build/perf_bench_timing --table   # the table: 7 rounds
//   taskset -c 12 build/perf_bench_timing           # the same as Google Benchmark runs
//
// The machine is the one the program boots (host processor, host clock, the expanded
// memory manager it loads), and each test is measured as a view of its result screen
// measures it: GetScore, with nothing set that the program does not set. Beside it, the
// test's timed work is timed without the model PC (tests/bench/plain_work.h: its own
// instruction loops and string moves between the same model memories at the same
// offsets, each burst's work timed alone on the host's clock, less the same call
// without the work), the median of 15 passes, turned into the figure the test stores:
// hundredths of a microsecond (ns x 2.38 counts per µs / 1000 / 119).
//
// --table: 7 rounds (--rounds=N), each a process of its own that boots the machine, as
// a run of the program does, and measures every test once by the program and once
// independently, the two taken in turn (which goes first alternates) so that both see
// the processor at the same speed: the host's other load moves it by a third and more
// within seconds. Per test: the program's median, the independent median, the
// program ÷ independent ratio of each round (median, min-max) and the program's
// max ÷ min over the rounds. Goal on a quiet machine: ratio within 0.95-1.05, max ÷ min
// at most 1.10. Then the bursts' timing alone, on a work whose time is known and does
// not depend on what runs around it (n dependent additions): the program's way of
// timing (series of 200 bursts, their median) ÷ the plain timing of the same function.
// The load average is printed with the table: judge a table taken on a busy machine by
// it.
//
// Without --table, Google Benchmark times the independent work in 5 repetitions of 400
// iterations, the program measuring once in the middle of each.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/sequencer.h"
#include "core/catalogue.h"
#include "core/run_state.h"
#include "core/timing.h"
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
constexpr int Passes = 15;

// The program's machine on this computer. The test machine only lends its surroundings:
// no terminal, and a key the dialog of a stuck timer would wait for is not there (the
// test then has no value).
void BootHost() {
    tmach::Boot(tmach::TestConfig());
    platform::clock::UseVirtual(false);
    platform::Boot(platform::HostMachineConfig());
    tmach::ThisRun() = core::Run{};
    ui::InitScreen();
    core::ReadMachineFacts();
}

// The program's precise value, as the first drawing of the test's row in a run gets it;
// 0 when it has none.
double ProgramValue(core::TestId test) {
    tmach::ThisRun() = core::Run{};
    const bool measured = tmach::Run([&] { bench::GetScore(tmach::ThisRun(), test); });
    const double precise = tmach::ThisRun().precise[size_t(test)];
    return measured && core::HasPrecise(precise) ? precise : 0;
}

double IndependentValue(core::TestId test) {
    plainwork::Work work(test);
    return work.Runs() ? plainwork::ScoreOfNs(work.MedianPassNs(Passes)) : 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void PrintLoad() {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f, %ld processors\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
}

// One round in a process of its own, as a run of the program is: the machine booted,
// then every test measured by the program and independently, the two in turn (which
// goes first alternates). Per test the two values, 0 where there is none.
std::vector<double> Round(int round) {
    std::vector<double> values(2 * (LastTest + 1), 0.0);
    int pipe[2];
    if (::pipe(pipe) != 0) return values;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        BootHost();
        for (core::TestId t = 0; t <= LastTest; ++t) {
            double& p = values[size_t(2 * t)];
            double& i = values[size_t(2 * t + 1)];
            if ((round + t) % 2) {
                p = ProgramValue(t);
                i = IndependentValue(t);
            } else {
                i = IndependentValue(t);
                p = ProgramValue(t);
            }
        }
        const ssize_t n = ::write(pipe[1], values.data(), values.size() * sizeof(double));
        _exit(n == ssize_t(values.size() * sizeof(double)) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::vector<double> got(values.size());
    size_t have = 0;
    const size_t want = got.size() * sizeof(double);
    while (child > 0 && have < want) {
        const ssize_t n = ::read(pipe[0], reinterpret_cast<char*>(got.data()) + have, want - have);
        if (n <= 0) break;
        have += size_t(n);
    }
    ::close(pipe[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return have == want ? got : values;
}

// A known piece of work, n dependent additions, and the same function without them: the
// timing path of the memory tests' bursts on its own (a function of its own and its
// reference), against a plain timing of the same function. The argument is not used.
template <int N>
__attribute__((noinline, aligned(64))) void Additions(const int&) {
    asm volatile("lfence\n\t.rept %c0\n\tadd $1, %%rax\n\t.endr\n\tlfence" ::"i"(N) : "rax", "cc");
}
__attribute__((noinline, aligned(64))) void NoAdditions(const int&) {
    asm volatile("lfence\n\tlfence" ::: "rax", "cc");
}

template <int N>
void GateOnKnownWork() {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    double ns = 0;
    for (int r = 0; r < 7; ++r) {
        const int unused = 0;
        const core::TestResult program = core::MedianSeriesScore([&](core::BurstSeries& s) {
            for (int i = 0; i < 200; ++i)
                core::TimedBurst(
                    s, [] {}, Additions<N>, NoAdditions, unused);
        });
        std::vector<double> passes;
        for (int k = 0; k < Passes; ++k) {
            double sum = 0;
            for (int i = 0; i < 200; ++i) {
                const auto a = Clock::now();
                NoAdditions(0);
                const auto b = Clock::now();
                Additions<N>(0);
                const auto c = Clock::now();
                sum += std::chrono::duration<double, std::nano>((c - b) - (b - a)).count();
            }
            passes.push_back(sum);
        }
        ns = Median(passes) / 200;
        ratios.push_back(program.precise / plainwork::ScoreOfNs(Median(passes)));
    }
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("   %4d additions, %5.1f ns a burst             %6.3f (%5.3f-%5.3f)\n", N, ns,
                Median(ratios), *lo, *hi);
}

int Table(int rounds) {
    struct Figures {
        std::vector<double> program, independent;
    };
    std::vector<Figures> f(LastTest + 1);
    PrintLoad();
    for (int r = 0; r < rounds; ++r) {
        const std::vector<double> values = Round(r);
        for (core::TestId t = 0; t <= LastTest; ++t) {
            const double p = values[size_t(2 * t)], i = values[size_t(2 * t + 1)];
            if (p > 0 && i > 0) {
                f[size_t(t)].program.push_back(p);
                f[size_t(t)].independent.push_back(i);
            }
        }
    }
    std::printf("\n%d rounds, each in a process of its own; values in hundredths of a µs\n",
                rounds);
    std::printf("%-33s %9s %9s  %-24s %8s\n", "test", "program", "independ",
                "program / independent", "max/min");
    std::printf("%-33s %9s %9s  %-24s %8s\n", "", "median", "median", "median (min-max)",
                "program");
    int agree = 0, repeat = 0, shown = 0;
    for (core::TestId t = 0; t <= LastTest; ++t) {
        const Figures& x = f[size_t(t)];
        if (x.program.empty()) {
            std::printf("%2d %-30.30s   no value on this machine\n", t,
                        core::TestCatalogue[t].name);
            continue;
        }
        std::vector<double> ratios;
        for (size_t k = 0; k < x.program.size(); ++k)
            ratios.push_back(x.program[k] / x.independent[k]);
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const auto [plo, phi] = std::minmax_element(x.program.begin(), x.program.end());
        const double ratio = Median(ratios), spread = *phi / *plo;
        ++shown;
        agree += ratio >= 0.95 && ratio <= 1.05;
        repeat += spread <= 1.10;
        std::printf("%2d %-30.30s %9.4f %9.4f  %6.3f (%5.3f-%5.3f)    %8.3f\n", t,
                    core::TestCatalogue[t].name, Median(x.program), Median(x.independent), ratio,
                    *lo, *hi, spread);
    }
    std::printf("\nratio within 0.95-1.05: %d of %d; max/min at most 1.10: %d of %d\n", agree,
                shown, repeat, shown);
    // The timing path alone, on a work whose time does not depend on its surroundings.
    std::printf("\nthe bursts' timing on a known work, program / plain:\n");
    BootHost();
    GateOnKnownWork<20>();
    GateOnKnownWork<60>();
    GateOnKnownWork<200>();
    PrintLoad();
    return 0;
}

void BM_Test(benchmark::State& state) {
    constexpr int Middle = 200;  // of the 400 iterations
    const core::TestId test = core::TestId(state.range(0));
    auto work = std::make_unique<plainwork::Work>(test);
    double program = 0;
    int i = 0;
    for (auto _ : state) {
        if (i++ == Middle) {
            // What the plain work took is given back meanwhile.
            work.reset();
            program = ProgramValue(test);
            work = std::make_unique<plainwork::Work>(test);
        }
        state.SetIterationTime(work->PassNs() / 1e9);
    }
    if (!work->Runs() || program == 0) {
        state.SkipWithError("the test did not measure on this machine");
        return;
    }
    state.counters["program"] = program;
}

// Keeps every repetition's figures beside the usual console report.
std::map<int, std::vector<std::pair<double, double>>> Repetitions;
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const auto program = r.counters.find("program");
            if (program == r.counters.end() || r.iterations == 0) continue;
            // With manual time this is the sum of the iterations' times.
            const double ns = r.real_accumulated_time * 1e9 / double(r.iterations);
            Repetitions[std::stoi(r.run_name.args)].push_back(
                {program->second.value, plainwork::ScoreOfNs(ns)});
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRepetitions() {
    std::printf("\n%-33s %9s %9s %-22s\n", "hundredths of a µs", "program", "independ",
                "ratio: median min max");
    for (const auto& [test, reps] : Repetitions) {
        std::vector<double> p, i, ratios;
        for (const auto& [a, b] : reps) {
            p.push_back(a);
            i.push_back(b);
            ratios.push_back(a / b);
        }
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%2d %-30.30s %9.4f %9.4f %7.3f %7.3f %7.3f\n", test,
                    core::TestCatalogue[test].name, Median(p), Median(i), Median(ratios), *lo, *hi);
    }
}

}  // namespace

BENCHMARK(BM_Test)
    ->DenseRange(0, LastTest)
    ->Repetitions(Runs)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    int rounds = 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--table") == 0) {
            rounds = rounds ? rounds : 7;
        } else if (std::strncmp(argv[a], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[a] + 9));
        } else {
            continue;
        }
        std::memmove(argv + a, argv + a + 1, sizeof(char*) * size_t(argc - a));
        --argc, --a;
    }
    if (rounds) return Table(rounds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BootHost();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRepetitions();
    return 0;
}
