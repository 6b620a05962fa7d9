#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_sheet.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;
using results::EntryTable;

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ZEMTOVA_SOURCE_DIR) + "/tests/results/fixtures/" + name,
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A 29-character first computer with values, gaps, FFFFFFFFh and a 0.01 s result; a
// second computer with a short name.
void SheetTable() {
    fixture::SetTable({
        fixture::Entry("ABCDEFGHIJKLMNOPQRSTUVWXYZabc", 3, 3, 0xFC,
                       {{0, 21966},
                        {1, 0},
                        {2, 1050},
                        {3, 0xFFFFFFFF},
                        {6, 500},
                        {15, 1658},
                        {18, 275},
                        {27, 485},
                        {33, 1}}),
        fixture::Entry(
            "B", 2, 0, 0xFA,
            {{0, 21966}, {1, 300}, {2, 1575}, {3, 5}, {15, 829}, {18, 275}, {27, 970}, {33, 2}}),
    });
}

void BootForSheet(platform::MachineConfig cfg = tmach::TestConfig()) {
    tmach::Boot(cfg);
    ui::InitScreen();
    SheetTable();
    std::strcpy(results::OutputDevice, "SHEET.TXT");
}

TEST(ResultSheet, EachLayoutMatchesTheExpectedBytes) {
    struct Case {
        results::SheetStyle style;
        results::ComparisonMode mode;
        const char* expected;
    } cases[] = {
        {results::SheetGraphics, results::ComparisonMode::TwoEntries, "sheet_two.txt"},
        {results::SheetGraphics, results::ComparisonMode::AgainstIndexPcs, "sheet_index.txt"},
        // The first computer only.
        {results::SheetAscii, results::ComparisonMode::TwoEntries, "sheet_ascii.txt"},
        {results::SheetAscii, results::ComparisonMode::AgainstIndexPcs, "sheet_ascii.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        BootForSheet();
        tmach::Keys({key::Space});
        EXPECT_TRUE(tmach::Run([&] { results::PrintResultSheet(c.style, c.mode, 0, 1); }));
        const std::string expected = Fixture(c.expected);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tmach::ReadFile("SHEET.TXT"), expected);
    }
}

// Runs a print until its message box waits, and returns the box's text row.
std::string MessageAfterPrint() {
    EXPECT_FALSE(tmach::Run([] {
        results::PrintResultSheet(results::SheetGraphics, results::ComparisonMode::TwoEntries, 0,
                                  1);
    }));
    return tmach::ScreenDump();
}

TEST(ResultSheet, TellsWhetherTheSheetGotOut) {
    BootForSheet();
    EXPECT_NE(MessageAfterPrint().find("Results Are Printed."), std::string::npos);

    // A full disk must not read as printed.
    BootForSheet();
    std::strcpy(results::OutputDevice, "/dev/full");
    std::string screen = MessageAfterPrint();
    EXPECT_EQ(screen.find("Results Are Printed."), std::string::npos);
    EXPECT_NE(screen.find("Error Writing To Output Device!"), std::string::npos);

    // Nothing to open: an empty name, a directory that is not there.
    for (const char* device : {"", "NOSUCHDIR/SHEET.TXT"}) {
        BootForSheet();
        std::strcpy(results::OutputDevice, device);
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos)
            << device;
    }

    // The program's own files (the result file, its backup, the help files) are never
    // written over, whatever the case, the path or a link that leads to them.
    for (const char* device : {"TESTRESU.LTS", "testresu.bak", "./TestResu.Lts", "ZEMTOVA.HLP",
                               "zemtova.ind", "SUB/../Zemtova.Hlp", "HELP.LNK"}) {
        BootForSheet();
        const std::map<std::string, std::string> own = {{"TESTRESU.LTS", "entries"},
                                                        {"TESTRESU.BAK", "older entries"},
                                                        {"ZEMTOVA.HLP", "help text"},
                                                        {"ZEMTOVA.IND", "help index"}};
        for (const auto& [name, bytes] : own) tmach::WriteFile(name, bytes);
        mkdir((tmach::TempDir() + "/SUB").c_str(), 0755);
        symlink("ZEMTOVA.HLP", (tmach::TempDir() + "/HELP.LNK").c_str());
        std::strcpy(results::OutputDevice, device);
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos)
            << device;
        for (const auto& [name, bytes] : own) EXPECT_EQ(tmach::ReadFile(name), bytes) << device;
    }

    // Help files found in a data directory likewise, and the current directory's help
    // file names where it has none: a sheet there would be found as the help from then on.
    for (const char* device :
         {"DATA/ZEMTOVA.HLP", "data/zemtova.ind", "ZEMTOVA.HLP", "./zemtova.ind"}) {
        auto config = tmach::TestConfig();
        config.dataDirectories = {"data"};
        BootForSheet(config);
        mkdir((tmach::TempDir() + "/data").c_str(), 0755);
        tmach::WriteFile("data/ZEMTOVA.HLP", "help text");
        tmach::WriteFile("data/ZEMTOVA.IND", "help index");
        std::strcpy(results::OutputDevice, device);
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos)
            << device;
        EXPECT_EQ(tmach::ReadFile("data/ZEMTOVA.HLP"), "help text") << device;
        EXPECT_EQ(tmach::ReadFile("data/ZEMTOVA.IND"), "help index") << device;
        EXPECT_FALSE(tmach::FileExists("ZEMTOVA.HLP") || tmach::FileExists("ZEMTOVA.IND"))
            << device;
    }

    // A FIFO nobody reads would make the open wait for ever (the alarm ends the test).
    BootForSheet();
    mkfifo((tmach::TempDir() + "/SHEET.PIP").c_str(), 0644);
    std::strcpy(results::OutputDevice, "SHEET.PIP");
    alarm(20);
    EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos);
    alarm(0);

    // NUL swallows the sheet.
    BootForSheet();
    std::strcpy(results::OutputDevice, "NUL");
    EXPECT_NE(MessageAfterPrint().find("Results Are Printed."), std::string::npos);
}

TEST(ResultSheet, PrinterDevice) {
    // Captured into a file: the same bytes as a file sheet.
    auto cfg = tmach::TestConfig();
    cfg.printer.captureFile = "PRINTER.OUT";
    for (const char* device : {"PRN", "lpt1"}) {
        BootForSheet(cfg);
        std::strcpy(results::OutputDevice, device);
        tmach::Keys({key::Space});
        EXPECT_TRUE(tmach::Run([] {
            results::PrintResultSheet(results::SheetGraphics, results::ComparisonMode::TwoEntries,
                                      0, 1);
        }));
        EXPECT_EQ(tmach::ReadFile("PRINTER.OUT"), Fixture("sheet_two.txt")) << device;
    }

    // No printer system: the device cannot be opened.
    for (bool absent : {false, true}) {
        cfg = tmach::TestConfig();
        cfg.printer.spooler = "no-such-spooler-here";
        cfg.printer.absent = absent;
        BootForSheet(cfg);
        std::strcpy(results::OutputDevice, "PRN");
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos);
    }
}

void WriteSpooler(const std::string& body) {
    const std::string path = tmach::TempDir() + "/fake-lp";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
}

TEST(ResultSheet, PrinterSpoolerGetsTheJobAndItsVerdictCounts) {
    auto cfg = tmach::TestConfig();
    cfg.printer.spooler = "./fake-lp";
    BootForSheet(cfg);
    // What the spooler says must not reach the screen.
    WriteSpooler("cat > JOB.OUT; echo 'request id is x'; echo warning >&2");
    std::strcpy(results::OutputDevice, "PRN");
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([] {
        results::PrintResultSheet(results::SheetGraphics, results::ComparisonMode::AgainstIndexPcs,
                                  0, 1);
    }));
    EXPECT_EQ(tmach::ReadFile("JOB.OUT"), Fixture("sheet_index.txt"));

    // A spooler that refuses the job, or dies before reading it, is an error.
    for (const char* body : {"cat > /dev/null; exit 1", "kill -9 $$"}) {
        BootForSheet(cfg);
        WriteSpooler(body);
        std::strcpy(results::OutputDevice, "PRN");
        std::string screen = MessageAfterPrint();
        EXPECT_NE(screen.find("Error Writing To Output Device!"), std::string::npos) << body;
        EXPECT_EQ(screen.find("Results Are Printed."), std::string::npos) << body;
    }
}

}  // namespace
