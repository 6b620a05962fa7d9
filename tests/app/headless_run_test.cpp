// The run without the full-screen interface on the test machine: a group measured as the
// result screens measure it (the output tests only with a terminal), the reports in
// their three formats, and the save, list and merge through the result file's own code:
// what they write, what they refuse, and that a refusal changes no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "app/history_commands.h"
#include "app/report.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "platform/chips/pit.h"
#include "results/companion_file.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using nlohmann::json;

namespace {

// Every test measures 1.5 units of its own in hundredths, 150 classic: test t gives
// (t + 1) x 150 and (t + 1) x 1.5 x 100.
core::TestResult Fixed(int t) { return {uint32_t(t + 1) * 150, (t + 1) * 150.0}; }

// Note is a plain function without captures, so it records its calls here; each part of the test
// clears the list before it measures.
std::vector<std::pair<core::TestId, int>> Seen;
// The place is the test's one-based position in a run of all 34 tests, not its position within the
// group.
void Note(core::TestId test, int place, int count) {
    Seen.push_back({test, place});
    EXPECT_EQ(count, 34);
}

TEST(HeadlessRun, AGroupIsMeasuredAsItsScreenMeasuresItAndOutputNeedsATerminal) {
    tmach::BootScreen(tmach::TestConfig(), tmach::MeasureAllWith(Fixed));
    Seen.clear();
    app::MeasureGroup(tmach::ThisRun(), core::TestGroup::ProcessorMemory, false, Note, 0, 34);
    ASSERT_EQ(Seen.size(), 15u);
    for (int t = 0; t < 15; ++t) {
        EXPECT_EQ(Seen[size_t(t)], std::make_pair(t, t + 1));
        EXPECT_EQ(tmach::ThisRun().scores[size_t(t)], uint32_t(t + 1) * 150);
    }
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupProcessorMemory);
    EXPECT_TRUE(tmach::ScreenContains("Processor And Memory Benchmarks"));

    // No terminal: nothing to measure the output on, so nothing is measured; the rows
    // keep their dashes and the group counts as run.
    Seen.clear();
    app::MeasureGroup(tmach::ThisRun(), core::TestGroup::BiosDos, false, Note, 27, 34);
    EXPECT_TRUE(Seen.empty());
    for (int t = 27; t < 34; ++t) {
        EXPECT_EQ(tmach::ThisRun().scores[size_t(t)], 0u);
        EXPECT_FALSE(core::HasPrecise(tmach::ThisRun().precise[size_t(t)]));
    }
    EXPECT_EQ(tmach::ThisRun().groupsRun, core::GroupProcessorMemory | core::GroupBiosDos);

    app::MeasureGroup(tmach::ThisRun(), core::TestGroup::BiosDos, true, Note, 27, 34);
    ASSERT_EQ(Seen.size(), 7u);
    EXPECT_EQ(Seen.front(), std::make_pair(27, 28));
    EXPECT_EQ(tmach::ThisRun().scores[33], 34u * 150);
    EXPECT_EQ(tmach::ThisRun().precise[33], 34 * 150.0);
}

// A disk that changed while it was measured (its image cut short): the rows have no
// value, the screen and the report say why, and the run fails.
TEST(HeadlessRun, ADiskThatChangedWhileMeasuredIsSaidAndFailsTheRun) {
    platform::FixedDiskConfig timed;
    timed.virtualSeekNs = 3000000;
    timed.virtualNsPerSector = 200000;
    tmach::BootWithDisks(tmach::TestConfig(), {{timed, 2048}});
    ui::InitScreen();
    std::filesystem::resize_file(tmach::TempDir() + "/disk0.img", 4096);
    app::MeasureGroup(tmach::ThisRun(), core::TestGroup::FixedDisk, false, nullptr, 0, 12);
    for (core::TestId t = 15; t <= 20; ++t) EXPECT_EQ(tmach::ThisRun().scores[size_t(t)], 0u) << t;
    const std::string change = "HDisk 0 changed while measured: " + tmach::TempDir() +
                               "/disk0.img is 4096 bytes now, not 1 MiB; no results from then on";
    EXPECT_TRUE(tmach::ScreenContains("HDisk 0 changed while measured")) << tmach::ScreenDump();

    app::CommandLine c;
    c.command = app::Command::Run;
    c.groups = core::GroupFixedDisk;
    c.noHistory = true;
    app::Outcome o = app::ReportThisRun(c, tmach::ThisRun(), app::Baseline{});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "zemtova: " + change + "\n");
    EXPECT_NE(o.out.find("\n            " + change + "\n"), std::string::npos) << o.out;
    c.format = app::ReportFormat::Json;
    o = app::ReportThisRun(c, tmach::ThisRun(), app::Baseline{});
    EXPECT_EQ(json::parse(o.out)["disk"]["changed"], change);
}

// ---- reports ----

app::ReportedComputer Computer() {
    app::ReportedComputer c;
    // The comma and the quotes in the name force the CSV report to quote and double them. Scores
    // are set below for two processor tests, one disk test and one output test; others, such as
    // test 6, stay unmeasured so that the reports must show gaps.
    c.record = fixture::Entry("Lab, \"PC\" 1", 4, 4, 0xFC);
    c.record.scores[0] = 1867;  // 18.67 µs: as fast as the PS 70
    c.precise[0] = 1867.25;
    c.record.scores[1] = 0;  // below the classic scale, measured all the same
    c.precise[1] = 2.233;
    c.record.scores[15] = 1658;
    c.precise[15] = 1658.0;
    c.record.scores[27] = 485;
    c.precise[27] = 485.5;
    return c;
}

app::RunFacts Facts(uint16_t groups) {
    app::RunFacts f;
    f.groups = groups;
    f.date = "2026-01-05T10:00:00Z";
    f.hostName = "lab7";
    f.processorModel = "Some CPU @ 3.00GHz";
    f.processorCount = 8;
    f.kernelRelease = "6.1.0";
    f.disks = {"/home/u/.cache/zemtova/fixed-disk.img"};
    f.testImage = true;
    f.terminalKind = "reference";
    f.terminal = "libvterm 0.1.4 (xterm-256color, UTF-8, 80 x 25)";
    return f;
}

TEST(HeadlessReport, PreciseValuesInTheUnitAsTheCompanionWritesThem) {
    const struct {
        double hundredths, unit;
    } cases[] = {{2.233, 0.02233}, {1867.0, 18.67}, {0.5, 0.005}, {1.0e-7, 1.0e-9}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(app::InUnit(c.hundredths), c.unit) << c.hundredths;
    // The companion's text of the same shift, and none for what is no time.
    EXPECT_EQ(results::InUnitText(2.233), "0.02233");
    EXPECT_EQ(results::InUnitText(1.0e-7), "1e-9");
    EXPECT_EQ(results::InUnitText(core::NoPrecise), "");
    EXPECT_EQ(results::InUnitText(HUGE_VAL), "");
}

// What the history and a report keep in the unit reads back as the very value written,
// also where 17 significant digits do not come through two decimal shifts by themselves.
TEST(HeadlessReport, AValueInTheUnitReadsBackAsItWasWritten) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> hundredths(1e-3, 1e5);
    int differed = 0;
    for (int i = 0; i < 20000; ++i) {
        const double unit = app::InUnit(hundredths(random));
        if (app::InUnit(app::InHundredths(unit)) != unit) ++differed;
    }
    EXPECT_EQ(differed, 0);
    EXPECT_EQ(app::InUnit(app::InHundredths(0.011052490315550816)), 0.011052490315550816);
}

TEST(HeadlessReport, JsonHoldsTheFactsAndOneObjectPerTestOfTheGroupsRun) {
    tmach::Boot();
    // json::parse throws on malformed text, so a report that is not valid JSON fails the test
    // here.
    const json all =
        json::parse(app::RunReport(app::ReportFormat::Json, Facts(core::AllGroups), Computer()));
    EXPECT_EQ(all["schemaVersion"], app::ReportSchemaVersion);
    EXPECT_EQ(all["kind"], "run");
    EXPECT_EQ(all["program"]["version"], "1.3");
    EXPECT_EQ(all["date"], "2026-01-05T10:00:00Z");
    EXPECT_EQ(all["host"]["name"], "lab7");
    EXPECT_EQ(all["host"]["processorCount"], 8);
    EXPECT_EQ(all["host"]["kernelRelease"], "6.1.0");
    EXPECT_EQ(all["name"], "Lab, \"PC\" 1");
    EXPECT_EQ(all["groups"], json({"processor", "disk", "output"}));
    EXPECT_EQ(all["disk"]["used"][0], "/home/u/.cache/zemtova/fixed-disk.img");
    EXPECT_EQ(all["disk"]["testImage"], true);
    EXPECT_EQ(all["terminal"]["kind"], "reference");
    EXPECT_EQ(all["processor"]["name"], "80486");
    // The model byte 0xFC of the entry, written as a decimal number.
    EXPECT_EQ(all["modelByte"], 252);
    // 15 processor tests, 12 disk tests and 7 output tests, the groups starting at indexes 0, 15
    // and 27.
    ASSERT_EQ(all["tests"].size(), 34u);

    const json& clc = all["tests"][0];
    EXPECT_EQ(clc["number"], 1);
    EXPECT_EQ(clc["name"], "Processor Loop With CLC-commands");
    EXPECT_EQ(clc["group"], "processor");
    EXPECT_EQ(clc["unit"], "\xC2\xB5s");
    EXPECT_EQ(clc["classic"], 1867);
    // 1867.25 hundredths in the unit, not rounded to the classic two places.
    EXPECT_EQ(clc["precise"], 18.6725);
    EXPECT_EQ(clc["indexes"]["PC XT"], 11.76);  // 21966 x 100 / 1867, truncated
    EXPECT_EQ(clc["indexes"]["PS 70"], 1.0);
    // The reference time over the precise one, about 0.99987, whereas the classic index above is
    // exactly 1 because both times are 1867.
    EXPECT_DOUBLE_EQ(clc["preciseIndexes"]["PS 70"].get<double>(), 1867 / 1867.25);
    // Below the classic scale: no classic index, a precise one.
    const json& imul = all["tests"][1];
    // A classic time of 0 cannot serve as a divisor, so the classic index is null, while the
    // precise 2.233 still gives one of about 10657.
    EXPECT_EQ(imul["classic"], 0);
    EXPECT_EQ(imul["precise"], 0.02233);
    EXPECT_TRUE(imul["indexes"]["PC XT"].is_null());
    EXPECT_DOUBLE_EQ(imul["preciseIndexes"]["PC XT"].get<double>(), 23798 / 2.233);
    // No reference machine has expanded memory; a test not measured has no value.
    EXPECT_TRUE(all["tests"][6]["indexes"]["PS 70"].is_null());
    EXPECT_TRUE(all["tests"][6]["precise"].is_null());
    EXPECT_EQ(all["tests"][15]["group"], "disk");
    EXPECT_EQ(all["tests"][15]["unit"], "ms");
    EXPECT_EQ(all["tests"][27]["group"], "output");
    EXPECT_EQ(all["tests"][27]["unit"], "s");

    // One group: its tests alone, and no disk or terminal facts it did not use.
    app::ReportedComputer unnamed = Computer();
    unnamed.named = false;
    const json processor = json::parse(
        app::RunReport(app::ReportFormat::Json, Facts(core::GroupProcessorMemory), unnamed));
    EXPECT_EQ(processor["tests"].size(), 15u);
    // Numbers in the report count from 1, so the last processor test, at index 14, is number 15.
    EXPECT_EQ(processor["tests"][14]["number"], 15);
    EXPECT_TRUE(processor["disk"].is_null());
    EXPECT_TRUE(processor["terminal"].is_null());
    EXPECT_TRUE(processor["name"].is_null());

    // Without a terminal, why.
    app::RunFacts none = Facts(core::GroupBiosDos);
    // Both strings are emptied, and the report must turn the empty kind into null instead of
    // writing an empty string.
    none.terminalKind = none.terminal = "";
    none.whyNoTerminal = "no pseudo-terminal";
    const json output = json::parse(app::RunReport(app::ReportFormat::Json, none, Computer()));
    EXPECT_TRUE(output["terminal"]["kind"].is_null());
    EXPECT_EQ(output["terminal"]["whyNone"], "no pseudo-terminal");
}

// The number of characters (not bytes) of each line.
std::vector<size_t> LineWidths(const std::string& text) {
    // Starts with one line of width 0, so text without a newline still counts; text ending in a
    // newline gives a last width of 0.
    std::vector<size_t> widths{0};
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the top bits 10 and are not counted. The sign µ is C2 B5:
        // C2 counts, B5 does not, so it is one character wide.
        if (c == '\n')
            widths.push_back(0);
        else if ((c & 0xC0) != 0x80)
            ++widths.back();
    }
    return widths;
}

TEST(HeadlessReport, TextShowsTheGroupTablesInEightyColumns) {
    tmach::Boot();
    const std::string text =
        app::RunReport(app::ReportFormat::Text, Facts(core::AllGroups), Computer());
    // At most 79 characters, which keeps the last column of an 80-column screen free.
    for (size_t w : LineWidths(text)) EXPECT_LT(w, 80u);
    for (const char* title :
         {"Processor And Memory Benchmarks", "Fixed Disk Benchmarks", "BIOS And DOS Benchmarks"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_NE(text.find("Host        lab7, Linux 6.1.0"), std::string::npos) << text;
    EXPECT_NE(text.find("Terminal    reference: libvterm 0.1.4 (xterm-256color, UTF-8, 80 x 25)"),
              std::string::npos);
    // Name, unit, classic, precise, then the indexes of the precise time.
    EXPECT_NE(
        text.find("Processor Loop With CLC-commands  \xC2\xB5s    18.67     18.67  11.8  2.67 "
                  " 1.90  1.00"),
        std::string::npos)
        << text;
    // The classic time of 0 shows as dashes, and the index 23798 / 2.233, about 10657, is
    // shortened to 10.7k.
    EXPECT_NE(
        text.find("Processor Loop With IMUL-commands \xC2\xB5s       --   0.02233 10.7k 1.53k"),
        std::string::npos)
        << text;
    // Test 6 was never given a score, so both times and the indexes show dashes.
    EXPECT_NE(
        text.find("Expanded Memory Access, 8 Bits    \xC2\xB5s       --        --    --    --"),
        std::string::npos)
        << text;

    const std::string one =
        app::RunReport(app::ReportFormat::Text, Facts(core::GroupProcessorMemory), Computer());
    // Facts still names a disk and a terminal here; the report must drop them because neither
    // group was run.
    EXPECT_EQ(one.find("Fixed Disk Benchmarks"), std::string::npos);
    EXPECT_EQ(one.find("Terminal"), std::string::npos);
}

// The fields of a CSV line, quotes taken off (no line ends inside fields here).
std::vector<std::string> Fields(const std::string& line) {
    // Starts with one empty field, so even an empty line gives one field, and a comma at the end
    // of a line gives a last empty one.
    std::vector<std::string> out{""};
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Inside quotes a doubled quote stands for one quote character, and the second of the
            // pair is skipped. "Lab, ""PC"" 1" thus reads as one field, Lab, "PC" 1, with its
            // comma kept.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                out.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

TEST(HeadlessReport, CsvIsTheCompanionRowWithTheRunsFactsBehindIt) {
    tmach::Boot();
    const std::string csv =
        app::RunReport(app::ReportFormat::Csv, Facts(core::AllGroups), Computer());
    EXPECT_EQ(tmach::Table().count, 0) << "the table is left as it was";
    const size_t first = csv.find("\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_EQ(csv.size() - csv.find("\r\n", first + 2), 2u) << "two lines";
    const std::vector<std::string> header = Fields(csv.substr(0, first));
    const std::vector<std::string> row = Fields(csv.substr(first + 2, csv.size() - first - 4));
    ASSERT_EQ(header.size(), 1 + 68 + 10u);
    ASSERT_EQ(row.size(), header.size());
    // The companion's columns, as TESTRESU.CSV has them.
    results::ClearTable(tmach::Table());
    results::AppendStoredEntry(tmach::Table(), Computer().record, Computer().precise);
    const std::string companion = results::CompanionText(tmach::Table(), false);
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 69),
              Fields(companion.substr(0, companion.find("\r\n"))));
    const size_t rowStart = companion.find("\r\n") + 2;
    const std::vector<std::string> own =
        Fields(companion.substr(rowStart, companion.size() - rowStart - 2));
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 69), own);
    EXPECT_EQ(row[0], "Lab, \"PC\" 1");
    EXPECT_EQ(row[1], "1867");
    EXPECT_EQ(row[35], "18.6725");
    EXPECT_EQ(row[36], "0.02233");
    EXPECT_EQ(std::vector<std::string>(header.begin() + 69, header.end()),
              (std::vector<std::string>{"Date (UTC)", "Host Name", "Host Processor",
                                        "Host Processors", "Kernel Release", "Program Version",
                                        "Groups Run", "Fixed Disk 0", "Fixed Disk 1", "Terminal"}));
    EXPECT_EQ(std::vector<std::string>(row.begin() + 69, row.end()),
              (std::vector<std::string>{"2026-01-05T10:00:00Z", "lab7", "Some CPU @ 3.00GHz", "8",
                                        "6.1.0", "1.3", "processor,disk,output",
                                        "/home/u/.cache/zemtova/fixed-disk.img", "",
                                        "libvterm 0.1.4 (xterm-256color, UTF-8, 80 x 25)"}));
}

// ---- rounds ----

// The first group on the program's own path, the virtual clock giving every burst of
// test t in round r (from 0) 1000 x (1 + (r + t) % 4) counts: each test's four rounds
// have the counts 1000 to 4000, a different round the median of each test.
constexpr int Rounds = 4;
constexpr int BurstsOf(core::TestId t) { return core::SeriesPerTest * (t < 3 ? 99 : 200); }

platform::MachineConfig CountedConfig(const std::vector<uint32_t>& counts) {
    auto config = tmach::TestConfig();
    config.ems.installed = true;
    config.timer.burstCounts = counts;
    return config;
}

// One run of the group with every burst at `count`.
core::Run RunAt(uint32_t count) {
    std::vector<uint32_t> counts;
    for (core::TestId t = 0; t < 15; ++t) counts.insert(counts.end(), size_t(BurstsOf(t)), count);
    tmach::Boot(CountedConfig(counts));
    core::Run run;
    app::MeasureGroups(run, core::GroupProcessorMemory, false, nullptr);
    return run;
}

TEST(HeadlessRounds, EachTestIsItsMedianRoundWithTheSpreadOfAllAndTheMedianIsSaved) {
    core::Run at[Rounds + 1];
    for (int k = 1; k <= Rounds; ++k) at[k] = RunAt(1000u * uint32_t(k));
    for (core::TestId t = 0; t < 15; ++t)
        ASSERT_LT(at[1].precise[size_t(t)], at[2].precise[size_t(t)]) << t;

    std::vector<uint32_t> counts;
    for (int r = 0; r < Rounds; ++r)
        for (core::TestId t = 0; t < 15; ++t)
            counts.insert(counts.end(), size_t(BurstsOf(t)),
                          1000u * uint32_t(1 + (r + t) % Rounds));
    tmach::Boot(CountedConfig(counts));
    ui::InitScreen();
    struct Step {
        core::TestId test;
        int place, count, round, rounds;
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> steps;
    core::Run run;
    run.facts.hostName = "lab7";
    app::MeasureRounds(run, core::GroupProcessorMemory, Rounds, false,
                       [&](core::TestId test, int place, int count, int round, int rounds) {
                           steps.push_back({test, place, count, round, rounds});
                       });
    // Every round measured afresh, each test once in each.
    EXPECT_EQ(platform::pit::ScriptedBurstsUsed(), int(counts.size()));
    ASSERT_EQ(steps.size(), size_t(Rounds * 15));
    EXPECT_EQ(steps[15], (Step{0, 1, 15, 2, Rounds}));
    EXPECT_EQ(steps.back(), (Step{14, 15, 15, Rounds, Rounds}));
    EXPECT_EQ(run.facts.hostName, "lab7");
    EXPECT_EQ(run.groupsRun, core::GroupProcessorMemory);
    // Of four, the lower middle: the round at 2000 counts, classic and precise alike.
    for (core::TestId t = 0; t < 15; ++t) {
        const size_t i = size_t(t);
        EXPECT_EQ(run.scores[i], at[2].scores[i]) << t;
        EXPECT_EQ(run.precise[i], at[2].precise[i]) << t;
        EXPECT_EQ(run.spread[i].min, at[1].precise[i]) << t;
        EXPECT_EQ(run.spread[i].max, at[Rounds].precise[i]) << t;
        EXPECT_EQ(run.spread[i].n, Rounds) << t;
    }
    EXPECT_NE(at[2].scores[3], at[1].scores[3]) << "the classic score tells the rounds apart";

    // The report: the median with the spread beside it; in text, the farthest round
    // (4000 from 2000) in percent of the median.
    app::CommandLine c;
    c.command = app::Command::Run;
    c.groups = core::GroupProcessorMemory;
    c.noHistory = true;
    c.format = app::ReportFormat::Json;
    const json report = json::parse(app::ReportThisRun(c, run, app::Baseline{}).out);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(report["tests"][i]["precise"], app::InUnit(at[2].precise[i])) << i;
        EXPECT_EQ(report["tests"][i]["spread"], json({{"min", app::InUnit(at[1].precise[i])},
                                                      {"max", app::InUnit(at[Rounds].precise[i])},
                                                      {"n", Rounds}}))
            << i;
    }
    c.format = app::ReportFormat::Text;
    const std::string text = app::ReportThisRun(c, run, app::Baseline{}).out;
    for (size_t w : LineWidths(text)) EXPECT_LT(w, 80u);
    EXPECT_NE(text.find("\nRounds      4: each test's median"), std::string::npos) << text;
    EXPECT_NE(text.find("Precise Spread PC XT"), std::string::npos) << text;
    EXPECT_NE(text.find("\nProcessor Loop With CLC-co \xC2\xB5s"), std::string::npos) << text;
    const size_t clc = text.find("\nProcessor Loop With CLC-co");
    EXPECT_NE(text.substr(clc, text.find('\n', clc + 1) - clc)
                  .find(" \xC2\xB1"
                        "100 % "),
              std::string::npos)
        << text;

    // Saved: the median's classic scores, and its precise values in the companion.
    ASSERT_EQ(app::SaveThisRun(run, "TESTRESU.LTS", "Rounds").status, 0);
    results::LoadImportSource(tmach::Table(), "TESTRESU.LTS");
    ASSERT_EQ(tmach::Table().count, 1);
    for (core::TestId t = 0; t < 15; ++t) {
        EXPECT_EQ(tmach::Table().entries[0].scores[t], at[2].scores[size_t(t)]) << t;
        EXPECT_EQ(results::PreciseOf(tmach::Table(), 0)[size_t(t)], at[2].precise[size_t(t)]) << t;
    }
}

// ---- save, list, merge ----

class HeadlessFiles : public ::testing::Test {
protected:
    void SetUp() override { tmach::Boot(); }

    // This run's figures: every test t at (t + 1) x `base`, precisely a quarter more.
    static void Measured(uint32_t base) {
        tmach::ThisRun() = core::Run{};
        for (core::TestId t = 0; t < core::TestCount; ++t)
            core::KeepResult(tmach::ThisRun(), t, {uint32_t(t + 1) * base, (t + 1) * base + 0.25});
    }
    static std::vector<std::string> NamesIn(const std::string& file) {
        results::LoadImportSource(tmach::Table(), file.c_str());
        std::vector<std::string> names = fixture::Names();
        results::ClearTable(tmach::Table());
        return names;
    }
    static double PreciseIn(const std::string& file, int entry, core::TestId test) {
        results::LoadImportSource(tmach::Table(), file.c_str());
        const double v = entry < tmach::Table().count
                             ? results::PreciseOf(tmach::Table(), entry)[size_t(test)]
                             : core::NoPrecise;
        results::ClearTable(tmach::Table());
        return v;
    }
};

TEST_F(HeadlessFiles, SavesAppendWithTheirPreciseValuesAsTheSaveAtExitWrites) {
    Measured(100);
    app::Outcome o = app::SaveThisRun(tmach::ThisRun(), "TESTRESU.LTS", "First");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    Measured(200);
    o = app::SaveThisRun(tmach::ThisRun(), "sub/FLEET.LTS", "Second");
    EXPECT_EQ(o.status, 1) << "no such directory";
    o = app::SaveThisRun(tmach::ThisRun(), "TESTRESU.LTS", "Second");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(NamesIn("TESTRESU.LTS"), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(PreciseIn("TESTRESU.LTS", 0, 5), 600.25);
    EXPECT_EQ(PreciseIn("TESTRESU.LTS", 1, 33), 6800.25);
    EXPECT_TRUE(tmach::FileExists("TESTRESU.CSV"));
    EXPECT_TRUE(tmach::FileExists("TESTRESU.BAK")) << "the file before the second save";
    EXPECT_EQ(tmach::ReadFile("TESTRESU.LTS").size(), 20u + 2 * 172);
}

TEST_F(HeadlessFiles, ASaveOrMergeThatCannotBeDoneChangesNoFile) {
    Measured(100);
    tmach::WriteFile("NOTES.TXT", "not a result file\n");
    tmach::WriteFile("FULL.LTS", fixture::Header() + std::string(170 * 172, 'x'));
    tmach::WriteFile("RO.LTS", fixture::Header());
    chmod((tmach::TempDir() + "/RO.LTS").c_str(), 0444);
    tmach::WriteFile("GOOD.LTS", fixture::ResultFileBytes({fixture::Entry("Good")}));
    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"NOTES.TXT", "zemtova: NOTES.TXT is not a result file\n"},
        {"FULL.LTS", "zemtova: FULL.LTS is full (170 entries); the entry is not saved\n"},
        {"RO.LTS", "zemtova: RO.LTS is read-only\n"},
    };
    const auto listing = [] {
        std::string all;
        for (const char* f : {"NOTES.TXT", "FULL.LTS", "RO.LTS", "GOOD.LTS"})
            all += std::string(f) + ":" + tmach::ReadFile(f) + "\n";
        return all + (tmach::FileExists("NOTES.CSV") || tmach::FileExists("FULL.CSV") ||
                              tmach::FileExists("FULL.BAK") || tmach::FileExists("RO.CSV")
                          ? "more"
                          : "");
    };
    const std::string before = listing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app::Outcome o = app::SaveThisRun(tmach::ThisRun(), c.file, "Lab");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.message);
        o = app::MergeEntries({"GOOD.LTS"}, c.file);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(listing(), before);
    }
    // A source that is no result file, or none at all: nothing is merged.
    for (const auto& [source, message] :
         {std::pair<const char*, const char*>{"NOTES.TXT", "NOTES.TXT is not a result file"},
          {"NONE.LTS", "NONE.LTS: no such file"}}) {
        const app::Outcome o = app::MergeEntries({"GOOD.LTS", source}, "ALL.LTS");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, std::string("zemtova: ") + message + "\n");
        EXPECT_FALSE(tmach::FileExists("ALL.LTS"));
    }
}

// The entry reaches the result file, its precise values do not: neither "done" (0) nor
// "nothing changed" (1), but a status of its own.
TEST_F(HeadlessFiles, AResultFileSavedWithoutItsCompanionEndsWithStatusFour) {
    Measured(100);
    tmach::WriteFile("TESTRESU.LTS", fixture::ResultFileBytes({fixture::Entry("Good")}));
    tmach::WriteFile("TESTRESU.CSV", "\"Computer Name\"\r\n");
    chmod((tmach::TempDir() + "/TESTRESU.CSV").c_str(), 0444);
    tmach::WriteFile("GOOD.LTS", fixture::ResultFileBytes({fixture::Entry("Merged")}));
    tmach::WriteFile("GOOD.CSV", "\"Computer Name\"\r\n");
    const std::string said =
        "zemtova: precise values not saved: TESTRESU.CSV is read-only; TESTRESU.LTS is saved\n";
    app::Outcome o = app::SaveThisRun(tmach::ThisRun(), "TESTRESU.LTS", "Lab");
    EXPECT_EQ(o.status, app::CompanionNotSaved);
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, said);
    o = app::MergeEntries({"GOOD.LTS"}, "TESTRESU.LTS");
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.out, "Added 1 entry to TESTRESU.LTS (3 in all).\n");
    EXPECT_EQ(o.err, said);
    EXPECT_EQ(NamesIn("TESTRESU.LTS"), (std::vector<std::string>{"Good", "Lab", "Merged"}));
    EXPECT_EQ(tmach::ReadFile("TESTRESU.CSV"), "\"Computer Name\"\r\n");
}

TEST_F(HeadlessFiles, MergeAppendsInOrderWithPreciseValuesAndNamesWhatAFullTableLeavesOut) {
    Measured(100);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "A.LTS", "A one").status, 0);
    Measured(300);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "A.LTS", "A two").status, 0);
    Measured(500);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "B.LTS", "B one").status, 0);

    app::Outcome o = app::MergeEntries({"A.LTS", "B.LTS"}, "ALL.LTS");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Added 3 entries to ALL.LTS (3 in all).\n");
    EXPECT_EQ(NamesIn("ALL.LTS"), (std::vector<std::string>{"A one", "A two", "B one"}));
    EXPECT_EQ(PreciseIn("ALL.LTS", 1, 0), 300.25);
    EXPECT_EQ(PreciseIn("ALL.LTS", 2, 33), 17000.25);

    // Room for one more: the first is added, the others are named with where they are.
    std::vector<results::ResultEntry> many;
    for (int i = 0; i < 169; ++i) many.push_back(fixture::Entry("Old " + std::to_string(i)));
    tmach::WriteFile("NEAR.LTS", fixture::ResultFileBytes(many));
    o = app::MergeEntries({"A.LTS", "B.LTS"}, "NEAR.LTS");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Added 1 entry to NEAR.LTS (170 in all).\n");
    EXPECT_EQ(o.err,
              "zemtova: NEAR.LTS is full (170 entries); left out, still in their files: "
              "\"A two\" (A.LTS entry 2), \"B one\" (B.LTS entry 1)\n");
    EXPECT_EQ(NamesIn("NEAR.LTS").back(), "A one");
    EXPECT_EQ(PreciseIn("NEAR.LTS", 169, 0), 100.25);
    // Full already: nothing is added, and the file stays as it was.
    const std::string full = tmach::ReadFile("NEAR.LTS");
    o = app::MergeEntries({"B.LTS"}, "NEAR.LTS");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Added 0 entries to NEAR.LTS (170 in all).\n");
    EXPECT_EQ(tmach::ReadFile("NEAR.LTS"), full);
}

TEST_F(HeadlessFiles, ListShowsTheStoredEntriesInEachFormat) {
    Measured(100);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "TESTRESU.LTS", "Lab PC").status, 0);
    tmach::WriteFile(
        "OLD.LTS", fixture::ResultFileBytes({fixture::Entry("Old XT", 0, 0, 0xFE, {{0, 21966}})}));

    const json list = json::parse(app::ListEntries("TESTRESU.LTS", app::ReportFormat::Json).out);
    EXPECT_EQ(list["kind"], "list");
    EXPECT_EQ(list["file"], "TESTRESU.LTS");
    ASSERT_EQ(list["entries"].size(), 1u);
    EXPECT_EQ(list["entries"][0]["name"], "Lab PC");
    EXPECT_EQ(list["entries"][0]["tests"].size(), 34u);
    EXPECT_EQ(list["entries"][0]["tests"][2]["classic"], 300);
    EXPECT_EQ(list["entries"][0]["tests"][2]["precise"], 3.0025);

    // The CSV form is the companion's text.
    EXPECT_EQ(app::ListEntries("TESTRESU.LTS", app::ReportFormat::Csv).out,
              tmach::ReadFile("TESTRESU.CSV"));

    const std::string text = app::ListEntries("OLD.LTS", app::ReportFormat::Text).out;
    EXPECT_NE(text.find("1. Old XT (8088, coprocessor none, model byte FEh)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Processor Loop With CLC-commands  \xC2\xB5s   219.66        -- "
                        " 1.00 0.220"),
              std::string::npos)
        << text;

    tmach::WriteFile("NOTES.TXT", "text");
    for (const auto& [file, message] :
         {std::pair<const char*, const char*>{"NONE.LTS", "zemtova: NONE.LTS: no such file\n"},
          {"NOTES.TXT", "zemtova: NOTES.TXT is not a result file\n"}}) {
        const app::Outcome o = app::ListEntries(file, app::ReportFormat::Text);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, message);
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(HeadlessFiles, MessagesShowNamesAsTheListShowsThem) {
    // A crafted entry name that sets a terminal's title, left out of a full table.
    std::vector<results::ResultEntry> many;
    for (int i = 0; i < 170; ++i) many.push_back(fixture::Entry("Old " + std::to_string(i)));
    tmach::WriteFile("FULL.LTS", fixture::ResultFileBytes(many));
    tmach::WriteFile("TITLE.LTS", fixture::ResultFileBytes({fixture::Entry("\x1b]2;owned\x07")}));
    const std::string huge(100 << 10, 'y');
    const struct {
        std::vector<std::string> sources;
        std::string file, err;
    } cases[] = {
        {{"TITLE.LTS"},
         "FULL.LTS",
         "zemtova: TITLE.LTS has no companion TITLE.CSV; its entries come without precise "
         "values\nzemtova: FULL.LTS is full (170 entries); left out, still in their files: "
         "\"\u2190]2;owned\u2022\" (TITLE.LTS entry 1)\n"},
        {{"N\x1b[2J.LTS"}, "ALL.LTS", "zemtova: N\u2190[2J.LTS: no such file\n"},
        {{"TITLE.LTS"},
         "sub\x1b[5m/ALL.LTS",
         "zemtova: sub\u2190[5m/ALL.LTS: no such directory: sub\u2190[5m\n"},
        {{"TITLE.LTS"},
         huge + "/ALL.LTS",
         "zemtova: " + huge.substr(0, app::ShownTextLength) +
             "... is not a file that can be read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err.substr(0, 60));
        EXPECT_EQ(app::MergeEntries(c.sources, c.file).err, c.err);
    }
    Measured(100);
    EXPECT_EQ(app::SaveThisRun(tmach::ThisRun(), "a\x9b" + huge, "Lab").err,
              "zemtova: a\u00A2" + huge.substr(0, app::ShownTextLength - 2) +
                  "... is not a file that can be read\n");
}

TEST_F(HeadlessFiles, MergeSkipsWhatTheTableHoldsAndNoFileIsMergedIntoItself) {
    Measured(100);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "A.LTS", "A one").status, 0);
    Measured(300);
    ASSERT_EQ(app::SaveThisRun(tmach::ThisRun(), "A.LTS", "A two").status, 0);
    // The same entries without their precise values are other entries.
    tmach::WriteFile("COPY.LTS", tmach::ReadFile("A.LTS"));

    app::Outcome o = app::MergeEntries({"A.LTS", "A.LTS"}, "ALL.LTS");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "Added 2 entries to ALL.LTS (2 in all); 2 entries were there already, not added "
              "again.\n");
    const std::string merged = tmach::ReadFile("ALL.LTS");
    o = app::MergeEntries({"A.LTS"}, "ALL.LTS");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out,
              "Added 0 entries to ALL.LTS (2 in all); 2 entries were there already, not added "
              "again.\n");
    EXPECT_EQ(tmach::ReadFile("ALL.LTS"), merged);
    o = app::MergeEntries({"COPY.LTS"}, "ALL.LTS");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Added 2 entries to ALL.LTS (4 in all).\n");
    EXPECT_EQ(NamesIn("ALL.LTS"), (std::vector<std::string>{"A one", "A two", "A one", "A two"}));
    // A name of all 30 bytes, without its terminator, is the same name each time.
    results::ResultEntry full = fixture::Entry("");
    std::memset(full.name, 'N', sizeof full.name);
    tmach::WriteFile("FULLNAME.LTS", fixture::ResultFileBytes({full}));
    o = app::MergeEntries({"FULLNAME.LTS", "FULLNAME.LTS"}, "N.LTS");
    EXPECT_EQ(o.out,
              "Added 1 entry to N.LTS (1 in all); 1 entry was there already, not added again.\n");

    // The result file under any name of it: refused before anything is read or written.
    const std::string dir = tmach::TempDir();
    ASSERT_EQ(symlink("ALL.LTS", (dir + "/LINK.LTS").c_str()), 0);
    ASSERT_EQ(link((dir + "/ALL.LTS").c_str(), (dir + "/HARD.LTS").c_str()), 0);
    const std::string all = tmach::ReadFile("ALL.LTS");
    for (const char* source : {"ALL.LTS", "./all.lts", "LINK.LTS", "HARD.LTS"}) {
        SCOPED_TRACE(source);
        o = app::MergeEntries({"A.LTS", source}, "ALL.LTS");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, std::string("zemtova: ") + source + " is the result file merged into" +
                             (std::string(source) == "ALL.LTS" ? "" : " (ALL.LTS)") +
                             "; a file is not merged into itself\n");
        EXPECT_EQ(tmach::ReadFile("ALL.LTS"), all);
    }
}

TEST_F(HeadlessFiles, ListAndMergeSayWhatTheyDidNotRead) {
    const auto entries = [](int n) {
        std::vector<results::ResultEntry> v;
        for (int i = 0; i < n; ++i) v.push_back(fixture::Entry("E " + std::to_string(i)));
        return v;
    };
    tmach::WriteFile("BIG.LTS", fixture::ResultFileBytes(entries(200)));  // past the read bound
    tmach::WriteFile("ONE_MORE.LTS", fixture::ResultFileBytes(entries(171)));
    tmach::WriteFile("CUT.LTS", fixture::ResultFileBytes(entries(3)) + std::string(100, 'x'));
    tmach::WriteFile("STRAY.LTS", fixture::ResultFileBytes(entries(2)) + "\n");
    tmach::WriteFile("WHOLE.LTS", fixture::ResultFileBytes(entries(2)));
    tmach::WriteFile("DAMAGED.LTS", fixture::ResultFileBytes(entries(2)));
    tmach::WriteFile("DAMAGED.CSV", "\"Computer Name\"\r\n\"Bad\"x,1\r\n");
    const char* const NoCompanion = " has no companion ";
    const struct {
        const char* file;
        std::string err;
    } cases[] = {
        {"BIG.LTS", "BIG.LTS: entries 171 to 200 are beyond the 170 a table holds; not read"},
        {"ONE_MORE.LTS", "ONE_MORE.LTS: entry 171 is beyond the 170 a table holds; not read"},
        {"CUT.LTS",
         "CUT.LTS: the last 100 bytes make no whole entry (the file is cut short, or has bytes "
         "too many); not read"},
        {"STRAY.LTS",
         "STRAY.LTS: the last 1 byte makes no whole entry (the file is cut short, or has bytes "
         "too many); not read"},
        {"DAMAGED.LTS",
         "DAMAGED.CSV, the companion of DAMAGED.LTS, has lines that do not read; their precise "
         "values were not taken"},
        {"WHOLE.LTS", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string said = c.err.empty() ? "" : "zemtova: " + c.err + "\n";
        app::Outcome o = app::ListEntries(c.file, app::ReportFormat::Text);
        EXPECT_EQ(o.err, said);
        EXPECT_EQ(o.status, c.err.empty() ? 0 : 1);
        EXPECT_NE(o.out, "");
        unlink("INTO.LTS");
        o = app::MergeEntries({c.file}, "INTO.LTS");
        // A source without a companion is told too, but is no fault.
        EXPECT_EQ(o.err.substr(0, said.size()), said);
        EXPECT_EQ(o.err.find(NoCompanion) != std::string::npos,
                  std::string(c.file) != "DAMAGED.LTS");
        EXPECT_EQ(o.status, c.err.empty() ? 0 : 1) << o.err;
        EXPECT_EQ(o.out.substr(0, 6), "Added ");
    }
}

}  // namespace
