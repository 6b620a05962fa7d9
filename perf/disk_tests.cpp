// The fixed-disk tests on this computer's first fixed disk (a whole disk it may read,
// else the program's test image), beside independent timings of the same I/O.
//
//   build/perf_disk_tests            (IOPING=/path/to/ioping to use one outside PATH)
//
// For each test: its classic score, its precise value (the same formula on the exact
// time) as min / median / max over the runs, and the reference:
// - seeks: "ioping_ms", the mean latency `ioping -D -s 512` measures for one direct
//   512-byte read on the same image or device (Debian package ioping; the benchmark is
//   skipped without it), over a 1 MB working set for track to track, over the whole
//   disk for the average seek; per seek in ms, as precise / 100 is;
// - transfers: "plain_s", the same direct reads at the same offsets in a plain loop
//   timed with the steady clock, in seconds, as precise / 100 is.
// "ratio" is precise / reference; the goal is 0.85 to 1.15.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/disk_tests.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/board/clock.h"
#include "platform/boot/boot.h"
#include "platform/chips/fixed_disk.h"
#include "platform/host/host_disks.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

std::string DiskPath;

// The host machine's disks on the host clock.
bool BootHost() {
    auto c = tmach::TestConfig();
    tmach::Boot(c);
    platform::host::AddDiskFacts(&c);
    platform::clock::UseVirtual(false);
    platform::Boot(c);
    ui::InitScreen();
    core::ReadMachineFacts();
    // The disk tests time with ticks, never with a burst: no timer error dialog waits.
    if (c.disks.fixed.empty()) return false;
    DiskPath = c.disks.fixed[0].path;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the test once per iteration, and after each run the reference measurement, so
// that both see the same state of the host (its I/O path varies by a factor of two
// from one second to the next on a busy machine). Medians as counters; false when the
// test measured nothing or the reference could not be taken.
template <typename Reference>
bool Compare(benchmark::State& state, core::TestResult (*test)(int), const char* name,
             double toReference, Reference reference) {
    std::vector<double> precise, classic, references;
    for (auto _ : state) {
        const core::TestResult r = test(0);
        classic.push_back(r.score);
        if (core::HasPrecise(r.precise)) precise.push_back(r.precise);
        state.PauseTiming();
        references.push_back(reference());
        state.ResumeTiming();
    }
    if (precise.empty()) {
        state.SkipWithError("the test measured nothing");
        return false;
    }
    if (Median(references) < 0) return false;
    std::sort(precise.begin(), precise.end());
    state.counters["score"] = Median(classic);
    state.counters["precise_min"] = precise.front();
    state.counters["precise"] = Median(precise);
    state.counters["precise_max"] = precise.back();
    state.counters[name] = Median(references);
    state.counters["ratio"] = Median(precise) * toReference / Median(references);
    return true;
}

// The mean latency ioping measures, in ms; < 0 without ioping.
double IopingMs(const std::string& workSet, int count) {
    const char* program = std::getenv("IOPING");
    const std::string command = std::string(program && *program ? program : "ioping") +
                                " -D -q -B -i 0 -s 512 -c " + std::to_string(count) + " -S " +
                                workSet + " '" + DiskPath + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    if (pclose(p) != 0 || !got) return -1;
    // Raw statistics: count, total ns, iops, bytes/s, min, avg, max, mdev ...
    std::istringstream in(line);
    double field[6] = {};
    for (double& f : field) in >> f;
    return in ? field[5] / 1e6 : -1;
}

void CompareWithIoping(benchmark::State& state, core::TestResult (*test)(int),
                       const std::string& workSet) {
    if (!Compare(state, test, "ioping_ms", 0.01, [&] { return IopingMs(workSet, 1000); }))
        if (!state.error_occurred())
            state.SkipWithError("ioping is not installed (Debian package ioping)");
}

void BM_TrackToTrackSeek(benchmark::State& state) {
    if (!BootHost()) return state.SkipWithError("no fixed disk");
    CompareWithIoping(state, bench::TrackToTrackSeekTest, "1m");
}
BENCHMARK(BM_TrackToTrackSeek)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_AverageSeek(benchmark::State& state) {
    if (!BootHost()) return state.SkipWithError("no fixed disk");
    bench::TrackToTrackSeekTest(0);  // sets L
    CompareWithIoping(state, bench::AverageSeekTest,
                      std::to_string(platform::disk::SectorCount(0) * platform::disk::SectorBytes));
}
BENCHMARK(BM_AverageSeek)->Iterations(15)->Unit(benchmark::kMillisecond);

// A tick-timed run spins until the next tick before its work starts, and the first
// reads after tens of milliseconds without I/O are slower here (by some 10 %): the
// plain loop starts the same way, at the next 50 ms of the steady clock.
void WaitLikeATickEdge() {
    using namespace std::chrono;
    const auto now = steady_clock::now().time_since_epoch();
    const auto edge = milliseconds((duration_cast<milliseconds>(now).count() / 50 + 1) * 50);
    while (steady_clock::now().time_since_epoch() < edge) {
    }
}

// Seconds for `reads` direct reads of `bytes` at `offset`, in one plain loop.
double PlainReadSeconds(int fd, void* buffer, int reads, size_t bytes, uint64_t offset) {
    WaitLikeATickEdge();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i)
        if (pread(fd, buffer, bytes, off_t(offset)) != ssize_t(bytes)) return -1;
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

// Transfer tests: the TestId's reads, and the cylinder they read.
void BM_Transfer(benchmark::State& state) {
    if (!BootHost()) return state.SkipWithError("no fixed disk");
    const int test = int(state.range(0));
    bench::TrackToTrackSeekTest(0);  // sets L for the inner tracks
    core::TestResult (*run)(int) = test == 18   ? bench::DmaSpeedTest
                                   : test == 19 ? bench::OuterTracksReadTest
                                                : bench::InnerTracksReadTest;
    const int reads = test == 18 ? 33 : 20;
    const size_t bytes = (test == 18 ? 125 : 120) * platform::disk::SectorBytes;
    uint64_t offset = 0;
    if (test == 20) {
        const auto g = platform::disk::GeometryOf(0);
        const uint16_t c = uint16_t(bench::TestCylinder(0) - 20);
        offset = platform::disk::SectorCount(0) * c / g.cylinders * platform::disk::SectorBytes;
    }
    const int fd = ::open(DiskPath.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    void* buffer = std::aligned_alloc(4096, 65536);
    if (fd < 0 || !buffer) return state.SkipWithError("cannot read the disk directly");
    Compare(state, run, "plain_s", 0.01,
            [&] { return PlainReadSeconds(fd, buffer, reads, bytes, offset); });
    std::free(buffer);
    ::close(fd);
}
BENCHMARK(BM_Transfer)->DenseRange(18, 20)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
