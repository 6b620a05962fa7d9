// The run history on the test machine: what a run keeps and reads back, what it refuses
// to write into, the order `last` follows, the reports it imports, the comparison with
// its threshold and spreads, and the run a full-screen session leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/compare.h"
#include "app/history.h"
#include "app/history_commands.h"
#include "app/history_import.h"
#include "app/report.h"
#include "core/run_state.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
using nlohmann::json;

namespace {

const app::HistoryPlace Place{"h.sqlite", true};

// A run of `host` at `date` as the history holds it, every test of the groups run at
// `base` plus its number.
app::HistoryRun ARun(const std::string& host, const std::string& date,
                     uint16_t groups = core::AllGroups, double base = 100) {
    app::HistoryRun r;
    app::RunFacts& f = r.facts;
    f.id = app::NewRunId();
    f.date = date;
    f.hostName = host;
    f.processorModel = "Some CPU @ 3.00GHz";
    f.processorCount = 8;
    f.kernelRelease = "6.1.0";
    f.memoryBytes = int64_t(16) << 30;
    f.groups = groups;
    f.disks = {"/dev/sda", "/dev/sdb"};
    f.terminalKind = "reference";
    f.terminal = "libvterm 0.3.1 (xterm-256color, UTF-8, 80 x 25)";
    app::ReportedComputer& c = r.computer;
    c.record = fixture::Entry("Lab PC", 4, 4, 0xFC);
    for (core::TestId t = 0; t < core::TestCount; ++t) {
        if (!(groups & core::GroupBit(core::TestCatalogue[t].group))) continue;
        c.record.scores[t] = uint32_t(base) + uint32_t(t);
        c.precise[size_t(t)] = base + t + 0.25;
    }
    return r;
}

std::string JsonOf(const app::HistoryRun& r) {
    return app::RunReport(app::ReportFormat::Json, r.facts, r.computer);
}

std::vector<app::HistoryRun> All(const app::HistoryPlace& place = Place) {
    std::vector<app::HistoryRun> runs;
    std::string error;
    EXPECT_TRUE(app::ReadHistory(place, {}, &runs, &error)) << error;
    return runs;
}

// One number from the database, by plain SQL as any reader would ask.
int64_t Sql(const std::string& query, const std::string& path = "h.sqlite") {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

class History : public ::testing::Test {
protected:
    void SetUp() override { tmach::Boot(); }
};

TEST_F(History, KeepsARunAsItsReportHasItOnceAndInPlainTables) {
    app::HistoryRun run =
        ARun("lab7", "2026-01-05T10:00:00Z", core::GroupProcessorMemory | core::GroupBiosDos);
    run.computer.spreads[3] = {101.0, 109.5, 5};
    ASSERT_EQ(run.facts.id.size(), 36u);
    EXPECT_EQ(run.facts.id[14], '4') << "a random UUID";
    EXPECT_EQ(run.computer.record.scores[15], 0u) << "a disk test of a run without disks";

    app::HistoryWrite w = app::AddToHistory(Place, {run});
    EXPECT_EQ(w.error, "");
    EXPECT_EQ(w.added, 1);
    w = app::AddToHistory(Place, {run, ARun("lab8", "2026-01-05T11:00:00Z")});
    EXPECT_EQ(w.added, 1);
    EXPECT_EQ(w.already, 1) << "a run kept once";

    const std::vector<app::HistoryRun> runs = All();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(JsonOf(runs[0]), JsonOf(run)) << "read back, its report is the same";
    EXPECT_EQ(runs[0].computer.spreads[3].n, 5);
    EXPECT_TRUE(runs[0].facts.disks.empty()) << "no disk facts for a group not run";
    EXPECT_EQ(runs[1].facts.disks, (std::vector<std::string>{"/dev/sda", "/dev/sdb"}));

    // A versioned layout, WAL, and plain columns: dates as ISO text, values as REAL.
    EXPECT_EQ(Sql("PRAGMA user_version"), app::HistorySchemaVersion);
    EXPECT_EQ(Sql("SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"), 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM results WHERE run = '" + run.facts.id + "'"), 15 + 7);
    EXPECT_EQ(Sql("SELECT count(*) FROM results JOIN tests ON tests.number = results.test WHERE "
                  "test_group = 'processor' AND typeof(precise) = 'real' AND spread_n IS NULL"),
              15 + 15 - 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM runs WHERE date LIKE '2026-01-05T1_:00:00Z' AND "
                  "memory_bytes = 17179869184"),
              2);
    EXPECT_EQ(Sql("SELECT count(*) FROM tests"), 34);
}

TEST_F(History, WritesIntoNothingThatIsNotAHistoryOfItsLayout) {
    tmach::WriteFile("text.sqlite", "a text file, not a database\n");
    sqlite3* db = nullptr;
    sqlite3_open("other.sqlite", &db);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(app::AddToHistory({"newer.sqlite", true}, {ARun("a", "2026-01-05T10:00:00Z")}).added,
              1);
    sqlite3_open("newer.sqlite", &db);
    sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"text.sqlite", "text.sqlite is not a run history"},
        {"other.sqlite",
         "other.sqlite is not a run history (an SQLite database of something else)"},
        {"newer.sqlite",
         "newer.sqlite is a run history of layout 2, which this version (layout 1) "
         "does not know"},
        {"no/such/dir/h.sqlite", "no/such/dir/h.sqlite: unable to open database file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = tmach::ReadFile(c.path);
        const app::HistoryWrite w =
            app::AddToHistory({c.path, true}, {ARun("a", "2026-01-06T10:00:00Z")});
        EXPECT_EQ(w.added, 0);
        EXPECT_EQ(w.error.substr(0, std::strlen(c.says)), c.says);
        std::vector<app::HistoryRun> runs;
        std::string error;
        EXPECT_FALSE(app::ReadHistory({c.path, true}, {}, &runs, &error));
        EXPECT_TRUE(tmach::ReadFile(c.path) == before) << "left as it was";
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM runs", "newer.sqlite"), 1);

    // The default place that does not exist yet holds no runs, and reading makes nothing.
    std::vector<app::HistoryRun> runs;
    std::string error;
    EXPECT_TRUE(app::ReadHistory({"missing.sqlite", false}, {}, &runs, &error));
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(tmach::FileExists("missing.sqlite"));
    EXPECT_FALSE(app::ReadHistory({"missing.sqlite", true}, {}, &runs, &error));
    EXPECT_EQ(error, "missing.sqlite: no such file");
}

TEST(HistoryPlace, TheDataFolderWhenItIsAbsoluteElseTheHomes) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedData = data ? data : "", savedHome = home ? home : "";
    const struct {
        const char* data;  // nullptr: unset
        const char* home;
        std::string path;
    } cases[] = {
        {"/srv/data", "/home/u", "/srv/data/zemtova/history.sqlite"},
        {"data", "/home/u", "/home/u/.local/share/zemtova/history.sqlite"},
        {"", "/home/u", "/home/u/.local/share/zemtova/history.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/zemtova/history.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data ? c.data : "unset");
        if (c.data)
            setenv("XDG_DATA_HOME", c.data, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(app::DefaultHistoryPath(), c.path);
        EXPECT_FALSE(app::HistoryAt("").chosen);
    }
    EXPECT_EQ(app::HistoryAt("h.sqlite").path, "h.sqlite");
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(History, LastIsTheHostsLatestEarlierRunAndListsFilter) {
    const app::HistoryRun first = ARun("lab7", "2026-01-05T10:00:00Z");
    const app::HistoryRun other = ARun("lab8", "2026-01-05T11:00:00Z");
    const app::HistoryRun second = ARun("lab7", "2026-01-05T12:00:00Z");
    const app::HistoryRun sameSecond = ARun("lab7", "2026-01-05T12:00:00Z");
    const app::HistoryRun later = ARun("lab7", "2026-01-07T09:00:00Z");
    ASSERT_EQ(app::AddToHistory(Place, {later, first, other, second, sameSecond}).added, 5);

    const auto last = [](const app::HistoryRun& now) {
        app::HistoryRun before;
        std::string error;
        const bool found = app::LatestRunBefore(Place, now.facts.hostName, now.facts.id,
                                                now.facts.date, &before, &error);
        EXPECT_EQ(error, "");
        return found ? before.facts.id : std::string("none");
    };
    EXPECT_EQ(last(later), sameSecond.facts.id);
    EXPECT_EQ(last(sameSecond), second.facts.id) << "the same second: the one kept before";
    EXPECT_EQ(last(second), first.facts.id) << "not the other host's, nor a later one";
    EXPECT_EQ(last(first), "none");
    // A run not in the history (--no-history) at a time of its own.
    EXPECT_EQ(last(ARun("lab7", "2026-01-06T00:00:00Z")), sameSecond.facts.id);

    std::vector<app::HistoryRun> runs;
    std::string error;
    ASSERT_TRUE(app::ReadHistory(Place, {"lab7", "2026-01-05T11:00:00Z"}, &runs, &error));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].facts.id, second.facts.id) << "by date, then as kept";
    EXPECT_EQ(runs[2].facts.id, later.facts.id);
    ASSERT_TRUE(app::ReadHistory(Place, {"", "2026-01-06"}, &runs, &error));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].facts.id, later.facts.id);
    app::HistoryRun found;
    EXPECT_TRUE(app::FindRun(Place, other.facts.id, &found, &error));
    EXPECT_EQ(found.facts.hostName, "lab8");
    EXPECT_FALSE(app::FindRun(Place, app::NewRunId(), &found, &error));
}

TEST_F(History, ImportTakesReportsInEveryShapeTheyComeIn) {
    const app::HistoryRun a = ARun("lab7", "2026-01-05T10:00:00Z");
    const app::HistoryRun b = ARun("lab8", "2026-01-05T11:00:00Z", core::GroupProcessorMemory);
    const std::string pretty = JsonOf(a) + JsonOf(b);  // run together, as srun leaves them
    const std::string lines = app::RunReport(app::ReportFormat::Jsonl, a.facts, a.computer) +
                              app::RunReport(app::ReportFormat::Jsonl, b.facts, b.computer);
    const std::string history =
        "{\"kind\": \"history\", \"runs\": [" +
        app::RunReport(app::ReportFormat::Jsonl, a.facts, a.computer) + "," +
        app::RunReport(app::ReportFormat::Jsonl, b.facts, b.computer) + "]}";
    for (const std::string& text : {pretty, lines, history}) {
        std::vector<app::HistoryRun> runs;
        std::string error;
        ASSERT_TRUE(app::RunsOfJson(text, &runs, &error)) << error;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(JsonOf(runs[0]), JsonOf(a));
        EXPECT_EQ(JsonOf(runs[1]), JsonOf(b));
    }

    // A report from before runs had ids is known by its contents: the same id every time.
    json old = json::parse(JsonOf(a));
    old.erase("id");
    std::vector<app::HistoryRun> once, again;
    std::string error;
    ASSERT_TRUE(app::RunsOfJson(old.dump(), &once, &error)) << error;
    ASSERT_TRUE(app::RunsOfJson(old.dump(2), &again, &error)) << error;
    EXPECT_EQ(once[0].facts.id, again[0].facts.id);
    EXPECT_EQ(once[0].facts.id[14], '8');
    EXPECT_NE(once[0].facts.id, a.facts.id);

    const auto with = [&](const char* pointer, const json& value) {
        json j = json::parse(JsonOf(a));
        j[json::json_pointer(pointer)] = value;
        return j.dump();
    };
    const struct {
        std::string text;
        std::string says;
    } bad[] = {
        {"", "holds no report"},
        {"[1, 2", "report 1: the JSON ends before the report does"},
        {"hello", "report 1: not JSON of a report"},
        {JsonOf(a) + "{\"kind\": \"list\"}", "report 2: not the report of a run"},
        {with("/schemaVersion", 2), "a report of a newer layout"},
        {with("/date", "5 Jan 2026"), "date is not of the form 2026-01-05T10:00:00Z"},
        {with("/id", "42"), "id is not a UUID"},
        {with("/tests/0/number", 35), "number is not a whole number from 1 to 34"},
        {with("/tests/0/classic", -1), "classic is not a whole number from 0 to 4294967295"},
        {with("/tests/0/precise", "fast"), "precise is not a number of 0 or more"},
        {with("/name", std::string(31, 'x')), "name is not one an entry can hold"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.says);
        std::vector<app::HistoryRun> runs;
        EXPECT_FALSE(app::RunsOfJson(c.text, &runs, &error));
        EXPECT_EQ(error, c.says);
    }
}

TEST_F(History, ResultFileEntriesBecomeRunsWithoutDateKnownByWhatTheyHold) {
    core::PreciseSet precise = core::NoPreciseSet();
    precise[0] = 1867.25;
    results::ResultEntry one = fixture::Entry("Lab PC", 4, 4, 0xFC);
    one.scores[0] = 1867;
    ASSERT_EQ(results::UpdateResultFile("LAB.LTS",
                                        [&](results::EntryTable& table) {
                                            results::AppendEntry(table, one, precise);
                                            results::AppendEntry(
                                                table, fixture::Entry("Old XT", 0, 0, 0xFE));
                                            return true;
                                        })
                  .result,
              results::SaveResult::Saved);
    results::UpdateResultFile("COPY.LTS", [](results::EntryTable& table) {
        results::LoadImportSource(table, "LAB.LTS");
        return true;
    });

    std::vector<app::HistoryRun> runs, copied;
    std::string error;
    ASSERT_TRUE(app::LooksLikeResultFile(tmach::ReadFile("LAB.LTS").substr(0, 20)));
    ASSERT_TRUE(app::RunsOfResultFile("LAB.LTS", &runs, &error)) << error;
    ASSERT_EQ(runs.size(), 2u);
    const app::RunFacts& f = runs[0].facts;
    EXPECT_EQ(f.source, app::FromResultFile);
    EXPECT_EQ(f.date, "");
    EXPECT_EQ(f.resultFile, "LAB.LTS");
    EXPECT_EQ(f.resultFileDate.size(), 20u) << f.resultFileDate;
    EXPECT_EQ(runs[0].computer.record.scores[0], 1867u);
    EXPECT_EQ(runs[0].computer.precise[0], 1867.25);
    EXPECT_EQ(app::ShownName(runs[1].computer.record), "Old XT");
    // The same entries in another file are the same runs.
    ASSERT_TRUE(app::RunsOfResultFile("COPY.LTS", &copied, &error)) << error;
    EXPECT_EQ(copied[0].facts.id, runs[0].facts.id);
    EXPECT_NE(runs[1].facts.id, runs[0].facts.id);
    EXPECT_EQ(app::AddToHistory(Place, runs).added, 2);
    const app::HistoryWrite w = app::AddToHistory(Place, copied);
    EXPECT_EQ(w.already, 2) << w.error;

    const std::vector<app::HistoryRun> back = All();
    ASSERT_EQ(back.size(), 2u);
    const json j = json::parse(JsonOf(back[0]));
    EXPECT_TRUE(j["date"].is_null());
    EXPECT_TRUE(j["host"].is_null());
    EXPECT_EQ(j["source"], "result file");
    EXPECT_EQ(j["resultFile"]["path"], "LAB.LTS");
    EXPECT_EQ(j["tests"].size(), 34u);
    EXPECT_EQ(j["tests"][0]["precise"], 18.6725);
    // What a --history report holds imports again as the same runs.
    std::vector<app::HistoryRun> again;
    ASSERT_TRUE(app::RunsOfJson(JsonOf(back[0]), &again, &error)) << error;
    EXPECT_EQ(JsonOf(again[0]), JsonOf(back[0]));
}

// Test t of a run: classic and precise values in hundredths, and a spread where given.
struct Figures {
    core::TestId test;
    uint32_t classic;
    double precise;
    core::Spread spread = {};
};

app::HistoryRun With(std::vector<Figures> figures, uint16_t groups = core::AllGroups) {
    app::HistoryRun r = ARun("lab7", "2026-01-05T10:00:00Z", groups);
    std::fill(std::begin(r.computer.record.scores), std::end(r.computer.record.scores), 0u);
    r.computer.precise = core::NoPreciseSet();
    for (const Figures& f : figures) {
        r.computer.record.scores[f.test] = f.classic;
        r.computer.precise[size_t(f.test)] = f.precise;
        r.computer.spreads[size_t(f.test)] = f.spread;
    }
    return r;
}

TEST(Compare, SlowerByMoreThanTheThresholdAndBeyondTheSpreadsIsARegression) {
    const double none = core::NoPrecise;
    const struct {
        const char* what;
        Figures baseline, now;
        bool compared, precise, regression;
    } cases[] = {
        {"precise, 10% slower is not more than 10%",
         {0, 100, 100.0},
         {0, 110, 110.0},
         true,
         true,
         false},
        {"precise, 10.5% slower", {0, 100, 100.0}, {0, 100, 110.5}, true, true, true},
        {"faster", {0, 100, 100.0}, {0, 50, 50.0}, true, true, false},
        {"classic where one side has no precise value",
         {0, 100, none},
         {0, 120, 105.0},
         true,
         false,
         true},
        {"no figure now", {0, 100, 100.0}, {0, 0, none}, false, false, false},
        {"no figure in the baseline", {0, 0, none}, {0, 100, 100.0}, false, false, false},
        {"spreads overlap",
         {0, 100, 100.0, {95, 120, 5}},
         {0, 130, 130.0, {115, 140, 5}},
         true,
         true,
         false},
        {"beyond both spreads",
         {0, 100, 100.0, {95, 105, 5}},
         {0, 130, 130.0, {125, 140, 5}},
         true,
         true,
         true},
        {"beyond the baseline's only",
         {0, 100, 100.0, {95, 125, 5}},
         {0, 120, 120.0},
         true,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const app::Comparison cmp = app::Compare(With({c.baseline}), With({c.now}), 10);
        ASSERT_EQ(cmp.tests.size(), 34u);
        const app::TestComparison& t = cmp.tests[0];
        EXPECT_EQ(t.compared, c.compared);
        EXPECT_EQ(t.precise, c.precise);
        EXPECT_EQ(t.regression, c.regression);
        EXPECT_EQ(cmp.regressions, c.regression ? 1 : 0);
        if (c.compared) EXPECT_DOUBLE_EQ(t.ratio, t.now / t.baseline);
    }
    // Only the groups now ran; a group the baseline did not run has nothing to compare.
    const app::Comparison part = app::Compare(With({{0, 100, 100.0}}, core::GroupProcessorMemory),
                                              With({{15, 100, 100.0}}, core::GroupFixedDisk), 0);
    ASSERT_EQ(part.tests.size(), 12u);
    EXPECT_FALSE(part.tests[0].compared);
}

TEST(Compare, ReportsSayEachTestAndJunitHasAFailurePerRegression) {
    tmach::Boot();
    app::HistoryRun base = With({{0, 100, 100.0}, {1, 100, 100.0}, {15, 100, 100.0}});
    app::HistoryRun now = With({{0, 100, 150.0}, {1, 100, 99.0}, {15, 100, 300.0}});
    now.facts.id = app::NewRunId();
    const app::Comparison cmp = app::Compare(base, now, 25);
    EXPECT_EQ(cmp.regressions, 2);

    const std::string text = app::ComparisonReport(app::ReportFormat::Text, cmp);
    EXPECT_NE(text.find("Processor Loop With CLC-commands  \xC2\xB5s     1.000     1.500   1.500  "
                        "slower 50.0%"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2 tests slower than the baseline by more than 25%."), std::string::npos);
    EXPECT_NE(text.find("Skipped, without a figure on both sides: tests 3, 4,"), std::string::npos);

    const json j = json::parse(app::ComparisonReport(app::ReportFormat::Json, cmp));
    EXPECT_EQ(j["kind"], "comparison");
    EXPECT_EQ(j["regressions"], 2);
    EXPECT_EQ(j["tests"].size(), 3u);
    EXPECT_EQ(j["tests"][0]["baseline"], 1.0);
    EXPECT_EQ(j["tests"][0]["now"], 1.5);
    EXPECT_EQ(j["now"]["id"], now.facts.id);
    EXPECT_EQ(j["skipped"].size(), 31u);

    const std::string junit = app::ComparisonReport(app::ReportFormat::Junit, cmp);
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = junit.find(what); at != std::string::npos; at = junit.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<testsuite "), 3u);
    EXPECT_EQ(count("<testcase "), 34u);
    EXPECT_EQ(count("<failure "), 2u);
    EXPECT_EQ(count("<skipped "), 31u);
    EXPECT_NE(junit.find("<testsuites name=\"zemtova\" tests=\"34\" failures=\"2\" errors=\"0\" "
                         "skipped=\"31\""),
              std::string::npos)
        << junit.substr(0, 300);
    // 1.50 µs in seconds, as a decimal.
    EXPECT_NE(
        junit.find("name=\"Processor Loop With CLC-commands\" classname=\"zemtova.processor\" "
                   "time=\"0.0000015\""),
        std::string::npos);

    // No baseline: everything skipped, said once.
    const std::string alone =
        app::ComparisonReport(app::ReportFormat::Text, app::WithoutBaseline(now, "no earlier run"));
    EXPECT_NE(alone.find("Baseline    none: no earlier run"), std::string::npos);
    EXPECT_NE(alone.find("Nothing compared."), std::string::npos);
}

TEST(Session, ItsRunIsWhatItMeasuredUnderTheNameItWasSavedUnder) {
    tmach::Boot();
    app::Session& session = tmach::Session();
    session.run.facts.date = "2026-01-05T10:00:00Z";
    session.run.facts.hostName = "lab7";
    session.run.facts.terminalKind = "tty";
    session.run.facts.terminal = "/dev/pts/3 (xterm)";
    app::HistoryRun run;
    EXPECT_FALSE(app::SessionRun(session, &run)) << "nothing measured, nothing kept";

    core::KeepResult(session.run, 16, {1234, 1234.5});  // one disk test, its screen never filled
    ASSERT_TRUE(app::SessionRun(session, &run));
    EXPECT_EQ(run.facts.source, app::FromSession);
    EXPECT_EQ(run.facts.date, "2026-01-05T10:00:00Z");
    EXPECT_EQ(run.facts.hostName, "lab7");
    EXPECT_TRUE(app::IsRunId(run.facts.id));
    EXPECT_EQ(run.facts.groups, core::GroupFixedDisk);
    EXPECT_EQ(run.facts.terminal, "") << "no output test ran on it";
    EXPECT_EQ(run.computer.record.scores[16], 1234u);
    EXPECT_EQ(run.computer.precise[16], 1234.5);
    EXPECT_FALSE(run.computer.named);

    session.table.thisRunSavedAs = "Lab PC";
    core::MarkGroupRun(session.run, core::TestGroup::BiosDos);
    ASSERT_TRUE(app::SessionRun(session, &run));
    EXPECT_EQ(run.facts.groups, core::GroupFixedDisk | core::GroupBiosDos);
    EXPECT_EQ(run.facts.terminal, "/dev/pts/3 (xterm)");
    EXPECT_TRUE(run.computer.named);
    EXPECT_EQ(app::ShownName(run.computer.record), "Lab PC");
}

// A run measured here becomes a history run in one place: the figures of the groups it
// ran, a spread only for a test measured more than once, and an id of its own.
TEST(Session, AHistoryRunIsTheRunsFiguresOfTheGroupsItRan) {
    tmach::Boot();
    core::Run measured;
    measured.facts.id = "0a1b2c3d-4e5f-4061-8273-849596a7b8c9";
    core::MarkGroupRun(measured, core::TestGroup::ProcessorMemory);
    core::KeepResult(measured, 0, {1867, 1867.25});
    core::KeepResult(measured, 1, {500, 500.5});
    measured.spread[1] = {480.0, 530.0, 3};
    core::KeepResult(measured, 20, {77, 77.5});  // a disk test, its screen never filled
    const app::HistoryRun r = app::HistoryRunOf(measured, app::FromRun, "Lab PC", true);
    EXPECT_EQ(r.facts.id, measured.facts.id);
    EXPECT_EQ(r.facts.source, app::FromRun);
    EXPECT_EQ(r.facts.groups, core::GroupProcessorMemory | core::GroupFixedDisk)
        << "a group with any result counts as run";
    EXPECT_EQ(r.computer.record.scores[0], 1867u);
    EXPECT_EQ(r.computer.precise[0], 1867.25);
    EXPECT_EQ(r.computer.spreads[0].n, 0) << "measured once: no spread";
    EXPECT_EQ(r.computer.spreads[1].n, 3);
    EXPECT_EQ(r.computer.spreads[1].max, 530.0);
    EXPECT_EQ(r.computer.record.scores[20], 77u);
    EXPECT_EQ(app::ShownName(r.computer.record), "Lab PC");
    // Without an id of its own, each run gets a new one.
    measured.facts.id.clear();
    const std::string a = app::HistoryRunOf(measured, app::FromRun, "", false).facts.id;
    EXPECT_TRUE(app::IsRunId(a));
    EXPECT_NE(a, app::HistoryRunOf(measured, app::FromRun, "", false).facts.id);
}

}  // namespace
