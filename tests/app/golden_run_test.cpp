// A whole session held against its record: "Run All Benchmarks" on the test machine with
// scripted measurements, the result screens in both forms and both looks, a comparison
// of two entries and of one against the index PCs, both result sheets, the save at exit,
// the session as the run history keeps it, and the run without the full-screen interface
// with its reports, its save and the lists of the file it saved. Every screen the user is
// shown (at each key wait and each screen shown at once during the measurements) and
// every byte written go into one transcript, held against tests/app/golden/session.txt.
// ZEMTOVA_WRITE_GOLDEN=1 writes the record anew instead, for a change that means to
// change what the user sees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "app/history.h"
#include "app/history_commands.h"
#include "app/program.h"
#include "app/report.h"
#include "core/run_state.h"
#include "platform/board/bda.h"
#include "platform/board/machine.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

namespace {

// ---- the measurements ----

// Each test's answers, call by call; the last one stands for every later call. Among
// them: no result (2), a value only the precise form can show (5), a test with no result
// at first that has one on a later view (7), a wide index (13), a first run above the
// limit that the sequencer runs again (14) and a fixed-disk test without any value (20).
int Calls[core::TestCount];

core::TestResult Scripted(int t) {
    const int call = Calls[t]++;
    const uint32_t base = 1000u + uint32_t(t) * 537u;
    const double exact = double(base) + (t % 7) * 0.137 + 0.0042;
    switch (t) {
        case 2: return {0, core::NoPrecise};
        case 5: return {0, 0.37};
        case 7:
            return call == 0 ? core::TestResult{0, core::NoPrecise}
                             : core::TestResult{4321, 4321.0987};
        case 12: return {999999, 999998.75};
        case 13: return {3, 2.71828};
        case 14:
            return call == 0 ? core::TestResult{1000001, 1000001.5} : core::TestResult{777, 776.6};
        case 20: return {0, core::NoPrecise};
        default: return {base, exact};
    }
}

// ---- the transcript ----

std::string Transcript;
std::vector<uint8_t> Shown;  // the cells at the last snapshot

std::string Hex(unsigned v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// The rows that changed since the last snapshot: their text, and their attributes as
// runs ("1F*36").
void Snapshot(const std::string& what) {
    const std::vector<uint8_t> cells = tmach::ScreenCells();
    Transcript += "== " + what + "\n";
    for (int row = 0; row < 25; ++row) {
        const auto begin = cells.begin() + row * 160;
        if (!Shown.empty() && std::equal(begin, begin + 160, Shown.begin() + row * 160)) continue;
        std::string attrs;
        for (int column = 0; column < 80;) {
            const uint8_t a = cells[size_t(row * 160 + column * 2 + 1)];
            int n = 1;
            while (column + n < 80 && cells[size_t(row * 160 + (column + n) * 2 + 1)] == a) ++n;
            attrs += (attrs.empty() ? "" : " ") + Hex(a, 2) + "*" + std::to_string(n);
            column += n;
        }
        char number[8];
        std::snprintf(number, sizeof number, "%02d", row);
        Transcript += std::string(number) + " |" + tmach::RowText(row) + "|\n";
        Transcript += "   " + attrs + "\n";
    }
    Shown = cells;
}

uint16_t (*ReadKeyOfMachine)() = nullptr;
void (*PresentOfMachine)(bool) = nullptr;

uint16_t SnapshotThenReadKey() {
    const uint16_t pos = platform::bda::GetWord(platform::bda::CursorPos0);
    Snapshot("key wait, cursor " + Hex(pos, 4));
    const uint16_t k = ReadKeyOfMachine();
    Transcript += "key " + Hex(k, 4) + "\n";
    return k;
}

void SnapshotWhenAtOnce(bool now) {
    PresentOfMachine(now);
    if (now) Snapshot("shown at once");
}

// The test machine's own surroundings, with a snapshot at each key wait and each screen
// shown at once.
void Watch() {
    platform::Surroundings s = platform::GetSurroundings();
    ReadKeyOfMachine = s.readKey;
    PresentOfMachine = s.present;
    s.readKey = SnapshotThenReadKey;
    s.present = SnapshotWhenAtOnce;
    platform::SetSurroundings(s);
    Shown.clear();
}

void File(const std::string& name) {
    const std::string bytes = tmach::ReadFile(name);
    Transcript += "== file " + name + ", " + std::to_string(bytes.size()) + " bytes\n";
    for (size_t at = 0; at < bytes.size(); at += 32) {
        std::string line;
        for (size_t i = at; i < at + 32 && i < bytes.size(); ++i) line += Hex(uint8_t(bytes[i]), 2);
        Transcript += line + "\n";
    }
}

// A text as it is, but for its carriage returns, which are shown as "\r".
void Text(const std::string& what, const std::string& text) {
    Transcript += "== " + what + ", " + std::to_string(text.size()) + " bytes\n";
    for (char c : text) Transcript += c == '\r' ? std::string("\\r") : std::string(1, c);
    if (!text.empty() && text.back() != '\n') Transcript += "\n";
}

// Two stored entries, the second with precise values in its companion.
void StoredFiles() {
    std::vector<results::ResultEntry> entries = {fixture::Entry("Reference AT", 2, 2, 0xFC),
                                                 fixture::Entry("Old 386", 3, 3, 0xF8)};
    for (int t = 0; t < core::TestCount; ++t) {
        entries[0].scores[t] = t == 9 ? 0xFFFFFFFFu : 2000u + uint32_t(t) * 311u;
        entries[1].scores[t] = t % 5 == 4 ? 0u : 1500u + uint32_t(t) * 97u;
    }
    tmach::WriteFile("TESTRESU.LTS", fixture::Header("1.2") + fixture::Records(entries));
    std::string csv = "\"Computer Name\"\r\n\"Old 386\"";
    for (int t = 0; t < core::TestCount; ++t) csv += "," + std::to_string(entries[1].scores[t]);
    for (int t = 0; t < core::TestCount; ++t)
        csv +=
            t % 5 == 4 ? "," : "," + std::to_string(15 + t) + ".0" + std::to_string(t % 10) + "3";
    tmach::WriteFile("TESTRESU.CSV", csv + "\r\n");
}

std::vector<uint16_t> Typed(const std::string& s) { return key::Text(s); }

void Append(std::vector<uint16_t>& keys, const std::vector<uint16_t>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}

// ---- the facts a host would tell, fixed ----

// A run id of its own rather than a random one, and no disk or terminal to measure on.
core::RunFacts FixedFacts() {
    core::RunFacts f;
    f.id = "0a1b2c3d-4e5f-4061-8273-849596a7b8c9";
    f.date = "2026-01-05T10:00:00Z";
    f.hostName = "golden";
    f.processorModel = "Model Processor";
    f.kernelRelease = "6.1.0";
    f.processorCount = 4;
    f.memoryBytes = int64_t(8) << 30;
    f.whyNoDisk = "the host offers none";
    f.whyNoTerminal = "no terminal in the test machine";
    return f;
}

// The full-screen session's: the terminal the program draws on, named here.
core::RunFacts SessionFacts() {
    core::RunFacts f = FixedFacts();
    f.terminalKind = "tty";
    f.terminal = "the test's terminal";
    return f;
}

// The full-screen session as the run history keeps it at the end.
void SessionAsKept() {
    app::HistoryRun kept;
    if (!app::SessionRun(tmach::Session(), &kept)) {
        Transcript += "== the session is not kept\n";
        return;
    }
    Text("the session as the history keeps it",
         app::JsonText(app::RunObject(kept.facts, kept.computer)));
}

// ---- the run without the full-screen interface ----

void MeasureAll() {
    tmach::ThisRun().facts = FixedFacts();
    int place = 0;
    for (core::TestGroup g :
         {core::TestGroup::ProcessorMemory, core::TestGroup::FixedDisk, core::TestGroup::BiosDos}) {
        app::MeasureGroup(tmach::ThisRun(), g, false, nullptr, place, 34);
        const core::GroupInfo& info = core::GroupOf(g);
        place += info.last - info.first + 1;
    }
}

std::string Report(app::ReportFormat format) {
    const app::HistoryRun run =
        app::HistoryRunOf(tmach::ThisRun(), app::FromRun, "Golden Run", true);
    return app::RunReport(format, run.facts, run.computer);
}

// ---- the sessions ----

TEST(Golden, TheSessionIsAsRecorded) {
    Transcript.clear();
    std::fill(std::begin(Calls), std::end(Calls), 0);
    tmach::Boot(tmach::TestConfig(), tmach::MeasureAllWith(Scripted));
    StoredFiles();
    Watch();
    std::vector<uint16_t> keys = {
        key::Space, key::Space,  // the title pages
        key::Enter,              // Run Benchmark Tests
        key::Enter,              // Run All Benchmarks
        // View Processor/Memory: precise, chart, table, classic, on
        key::Enter, key::F2, key::F3, key::F3, key::F2, key::F3, key::Space,
        // View Fixed Disk in the chart, then the table again
        key::Digit(2), key::Enter, key::F2, key::F3, key::Space,
        // View BIOS/DOS
        key::Digit(3), key::Enter, key::F2, key::Space, key::Esc,
        // Result Functions, Compare, two entries: the stored "Old 386" against this run
        key::Digit(3), key::Enter, key::Digit(2), key::Enter, key::Enter,  // type menu
        key::Down, key::Enter,                                             // first
        key::Down, key::Enter,                                             // second
        key::Down, key::F2, key::Down, key::F3, key::Up, key::F2, key::Up, key::F3,
        // F10: the sheets to two files, which asks this run's entry for its name first
        key::F10};
    std::vector<uint16_t> name(15, key::Backspace);
    Append(keys, name);
    Append(keys, Typed("Golden PC"));
    keys.push_back(key::Enter);
    keys.insert(keys.end(), {key::Digit(3), key::Enter});
    Append(keys, std::vector<uint16_t>(3, key::Backspace));
    Append(keys, Typed("SHEETG.TXT"));
    keys.insert(keys.end(),
                {key::Enter, key::Digit(1), key::Enter, key::Space, key::Digit(3), key::Enter});
    Append(keys, std::vector<uint16_t>(10, key::Backspace));
    Append(keys, Typed("SHEETA.TXT"));
    keys.insert(keys.end(),
                {key::Enter, key::Digit(2), key::Enter, key::Space, key::Esc, key::Esc,
                 // one entry against the index PCs, both screens forms
                 key::Digit(2), key::Enter, key::Digit(2), key::Enter, key::Enter, key::Down,
                 key::F2, key::Down, key::F2, key::Esc, key::Esc,
                 // back in the run menu: the late result is shown
                 key::Digit(1), key::Enter, key::Digit(1), key::Enter, key::Space, key::Esc,
                 // exit, save
                 key::Digit(4), key::Enter, key::Enter});
    tmach::Keys(keys);
    bool ended = false;
    try {
        tmach::Session().run.facts = SessionFacts();
        ended = tmach::Run([] { app::RunProgram(tmach::Session()); });
    } catch (const tmach::ProgramEnded& e) {
        Transcript += "== program ended with status " + std::to_string(e.status) + "\n";
    }
    Snapshot(ended ? "after the program" : "keys ran out");
    for (const char* f :
         {"TESTRESU.LTS", "TESTRESU.CSV", "TESTRESU.BAK", "SHEETG.TXT", "SHEETA.TXT"})
        File(f);
    SessionAsKept();

    // Without the full-screen interface, on a machine booted afresh beside the same files.
    std::fill(std::begin(Calls), std::end(Calls), 0);
    tmach::Boot(tmach::TestConfig(), tmach::MeasureAllWith(Scripted));
    StoredFiles();
    ui::InitScreen();
    Watch();
    MeasureAll();
    Snapshot("measured without the full-screen interface");
    Text("text report", Report(app::ReportFormat::Text));
    Text("CSV report", Report(app::ReportFormat::Csv));
    Text("JSON report", Report(app::ReportFormat::Json));
    Text("JSON lines report", Report(app::ReportFormat::Jsonl));
    Text("JUnit report", Report(app::ReportFormat::Junit));
    const app::Outcome saved = app::SaveThisRun(tmach::ThisRun(), "TESTRESU.LTS", "Golden Run");
    Text("save status " + std::to_string(saved.status), saved.out + saved.err);
    File("TESTRESU.LTS");
    File("TESTRESU.CSV");
    for (app::ReportFormat f : {app::ReportFormat::Text, app::ReportFormat::Csv,
                                app::ReportFormat::Json, app::ReportFormat::Jsonl})
        Text("list", app::ListEntries("TESTRESU.LTS", f).out);

    // The hardware pages, on a machine with a fixed disk in the BIOS's count.
    tmach::Boot(tmach::TestConfig());
    Watch();
    keys = {key::Space, key::Space, key::Digit(2), key::Enter};
    for (int page = 1; page <= 8; ++page) {
        keys.insert(keys.end(), {key::Digit(page), key::Enter});
        // What each page waits for: Space at its end; the CRT patterns a choice each.
        if (page == 3)
            keys.insert(keys.end(),
                        {key::Char('y'), key::Space, key::Space, key::Space, key::Space, key::Space,
                         key::Space, key::Space, key::Space, key::Space, key::Space});
        keys.insert(keys.end(), {key::Space, key::Space});
    }
    keys.insert(keys.end(), {key::Esc, key::Esc});
    tmach::Keys(keys);
    Transcript +=
        tmach::Run([] { app::RunProgram(); }) ? "== program returned\n" : "== keys ran out\n";

    const std::string golden = std::string(ZEMTOVA_SOURCE_DIR) + "/tests/app/golden/session.txt";
    if (std::getenv("ZEMTOVA_WRITE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << Transcript;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // Line by line, so that a difference names where it is.
    std::istringstream now(Transcript), then(recorded.str());
    std::string a, b;
    int line = 0;
    while (true) {
        const bool moreNow = bool(std::getline(now, a));
        const bool moreThen = bool(std::getline(then, b));
        ++line;
        if (!moreNow && !moreThen) break;
        ASSERT_EQ(a, b) << "line " << line << " of " << golden;
    }
}

}  // namespace
