// --import of a fleet's JSON reports into a new run history, as the command does it: each
// report a file of its own (as `zemtova --run all --format json` writes it: 34 tests, with
// precise values), all read, then added in one transaction.
//
//   build/perf_history_import
//
// The goal: 1,000 reports in under 2 s, 10,000 in under 20 s. "runs" counts what went
// into the history, which must be every report.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/history.h"
#include "app/history_commands.h"
#include "app/report.h"
#include "core/run_state.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace fs = std::filesystem;

namespace {

// A run of all three groups on host `n` of the fleet, its figures its own.
std::string Report(int n) {
    app::RunFacts f;
    f.id = app::NewRunId();
    f.date = "2026-01-05T10:00:00Z";
    f.hostName = "node" + std::to_string(n);
    f.processorModel = "Some CPU @ 3.00GHz";
    f.processorCount = 64;
    f.kernelRelease = "6.1.0-18-amd64";
    f.memoryBytes = int64_t(256) << 30;
    f.groups = core::AllGroups;
    f.disks = {"/dev/nvme0n1"};
    f.terminalKind = "reference";
    f.terminal = "libvterm 0.3.1 (xterm-256color, UTF-8, 80 x 25)";
    app::ReportedComputer c;
    std::snprintf(c.record.name, sizeof c.record.name, "node%d", n);
    c.record.processorType = 4;
    c.record.coprocessorType = 4;
    c.record.modelByte = 0xFC;
    for (core::TestId t = 0; t < core::TestCount; ++t) {
        c.record.scores[t] = uint32_t(100 + t + n % 97);
        c.precise[size_t(t)] = 100 + t + n % 97 + 0.123456789 * (n % 13 + 1);
    }
    return app::RunReport(app::ReportFormat::Json, f, c);
}

struct Fleet {
    fs::path dir;
    std::vector<std::string> files;
};

Fleet Fleets[2];

const Fleet& FleetOf(int count) {
    Fleet& fleet = Fleets[count > 1000];
    if (!fleet.files.empty()) return fleet;
    fleet.dir = fs::temp_directory_path() /
                ("zemtova-import-" + std::to_string(getpid()) + "-" + std::to_string(count));
    fs::create_directories(fleet.dir);
    for (int i = 0; i < count; ++i) {
        const fs::path file = fleet.dir / ("report" + std::to_string(i) + ".json");
        std::ofstream(file) << Report(i);
        fleet.files.push_back(file.string());
    }
    return fleet;
}

void Import(benchmark::State& state) {
    tmach::Boot();
    const int count = int(state.range(0));
    const Fleet& fleet = FleetOf(count);
    app::CommandLine c;
    c.command = app::Command::Import;
    c.imports = fleet.files;
    c.historyFile = (fleet.dir / "history.sqlite").string();
    int64_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(c.historyFile + end);
        state.ResumeTiming();
        const app::Outcome o = app::ImportRuns(c);
        if (o.status != 0) state.SkipWithError(o.err.c_str());
        state.PauseTiming();
        std::vector<app::HistoryRun> runs;
        std::string error;
        app::ReadHistory({c.historyFile, true}, {}, &runs, &error);
        added = int64_t(runs.size());
        state.ResumeTiming();
    }
    state.counters["runs"] = double(added);
    if (added != count) state.SkipWithError("not every report went into the history");
}
BENCHMARK(Import)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    for (const Fleet& fleet : Fleets)
        if (!fleet.dir.empty()) fs::remove_all(fleet.dir, ec);
    return 0;
}
