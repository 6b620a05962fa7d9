#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "results/comparison.h"
#include "results/entry_table.h"
#include "results/result_sheet.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/disk_fixture.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"

namespace tmach = testmachine;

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
    std::strcpy(tmach::Choices().outputDevice, "SHEET.TXT");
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
        EXPECT_TRUE(tmach::Run([&] {
            results::PrintResultSheet(tmach::Table(), tmach::Choices().outputDevice, c.style,
                                      c.mode, 0, 1);
        }));
        const std::string expected = Fixture(c.expected);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tmach::ReadFile("SHEET.TXT"), expected);
    }
}

// Runs a print until its message box waits, and returns the box's text row.
std::string MessageAfterPrint() {
    EXPECT_FALSE(tmach::Run([] {
        results::PrintResultSheet(tmach::Table(), tmach::Choices().outputDevice,
                                  results::SheetGraphics, results::ComparisonMode::TwoEntries, 0,
                                  1);
    }));
    return tmach::ScreenDump();
}

TEST(ResultSheet, TellsWhetherTheSheetGotOut) {
    BootForSheet();
    EXPECT_NE(MessageAfterPrint().find("Results Are Printed."), std::string::npos);

    // A full disk must not read as printed.
    BootForSheet();
    std::strcpy(tmach::Choices().outputDevice, "/dev/full");
    std::string screen = MessageAfterPrint();
    EXPECT_EQ(screen.find("Results Are Printed."), std::string::npos);
    EXPECT_NE(screen.find("Error Writing To Output Device!"), std::string::npos);

    // Nothing to open: an empty name, a directory that is not there.
    for (const char* device : {"", "NOSUCHDIR/SHEET.TXT"}) {
        BootForSheet();
        std::strcpy(tmach::Choices().outputDevice, device);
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
        std::strcpy(tmach::Choices().outputDevice, device);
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
        std::strcpy(tmach::Choices().outputDevice, device);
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
    std::strcpy(tmach::Choices().outputDevice, "SHEET.PIP");
    alarm(20);
    EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos);
    alarm(0);

    // NUL swallows the sheet.
    BootForSheet();
    std::strcpy(tmach::Choices().outputDevice, "NUL");
    EXPECT_NE(MessageAfterPrint().find("Results Are Printed."), std::string::npos);
}

// A fixed disk the tests read, the test image above all, by any name: the sheet would
// go over the disk's data.
TEST(ResultSheet, NeverWritesOverAFixedDisk) {
    for (const char* device : {"disk0.img", "./DISK0.IMG", "IMAGE.LNK", "SUB/../disk0.img"}) {
        tmach::BootWithDisks(tmach::TestConfig(), {{platform::FixedDiskConfig{}, 64}});
        ui::InitScreen();
        SheetTable();
        const std::string image = tmach::ReadFile("disk0.img");
        mkdir((tmach::TempDir() + "/SUB").c_str(), 0755);
        symlink("disk0.img", (tmach::TempDir() + "/IMAGE.LNK").c_str());
        std::strcpy(tmach::Choices().outputDevice, device);
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos)
            << device;
        EXPECT_EQ(tmach::ReadFile("disk0.img"), image) << device;
    }
}

// Every file the save keeps, existing or not yet, under any spelling or link: the
// companion and its backup, the versions kept aside, the lock, the temporary files; and
// where the result file or the companion is a link, the files beside what it links to.
TEST(ResultSheet, RefusesEveryFileTheSaveKeeps) {
    const auto refused = [](const char* device) {
        std::strcpy(tmach::Choices().outputDevice, device);
        return MessageAfterPrint().find("Error Opening Output Device!") != std::string::npos;
    };
    const char* const own[] = {"TESTRESU.CSV", "TESTRESU.CBK", "TESTR001.LTS",
                               "TESTR001.CSV", "TESTRESU.LCK", "TESTRESU.$$$.4711"};
    for (const char* device :
         {"TESTRESU.CSV", "testresu.cbk", "./TestR001.Lts", "TESTR001.CSV", "TESTR042.LTS",
          "testr999.csv", "TESTRESU.LCK", "TESTRESU.$$$", "TESTRESU.$$$.4711", "TESTRESU.C$$.12",
          "testresu.ba$.3-1", "TESTRESU.CB$", "CSV.LNK", "CSV.HRD", "SUB/../TESTRESU.CSV"}) {
        BootForSheet();
        for (const char* name : own) tmach::WriteFile(name, name);
        mkdir((tmach::TempDir() + "/SUB").c_str(), 0755);
        symlink("TESTRESU.CSV", (tmach::TempDir() + "/CSV.LNK").c_str());
        link((tmach::TempDir() + "/TESTRESU.CSV").c_str(), (tmach::TempDir() + "/CSV.HRD").c_str());
        EXPECT_TRUE(refused(device)) << device;
        for (const char* name : own) EXPECT_TRUE(tmach::ReadFile(name) == name) << device;
    }
    // Names like them that the program never writes take a sheet.
    for (const char* device : {"TESTRESU.TXT", "TESTR1.LTS", "TESTR0012.LTS", "CSV"}) {
        BootForSheet();
        EXPECT_FALSE(refused(device)) << device;
        EXPECT_TRUE(tmach::FileExists(device)) << device;
    }

    // TESTRESU.LTS linked into shared/, TESTRESU.CSV into other/.
    for (const char* device :
         {"shared/lab.csv", "SHARED/LAB.BAK", "shared/lab.lck", "shared/lab001.lts",
          "shared/lab.$$$.77", "other/precise.csv", "other/PRECISE.CBK", "other/precise.C$$.5"}) {
        BootForSheet();
        for (const char* dir : {"shared", "other"})
            mkdir((tmach::TempDir() + "/" + dir).c_str(), 0755);
        tmach::WriteFile("shared/lab.lts", "entries");
        tmach::WriteFile("other/precise.csv", "values");
        symlink("shared/lab.lts", (tmach::TempDir() + "/TESTRESU.LTS").c_str());
        symlink("../other/precise.csv", (tmach::TempDir() + "/shared/lab.CSV").c_str());
        EXPECT_TRUE(refused(device)) << device;
        EXPECT_EQ(tmach::ReadFile("shared/lab.lts"), "entries");
        EXPECT_EQ(tmach::ReadFile("other/precise.csv"), "values");
    }
}

// The terminal the program draws on, by any of its names: the sheet would be written
// over the screen.
TEST(ResultSheet, NeverWritesOverTheProgramsOwnScreen) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string pts = ttyname(slave);
    const int savedInput = dup(0);
    dup2(slave, 0);  // the program's terminal, as it runs
    for (const std::string& device : {pts, std::string("/dev/stdin"), std::string("/dev/fd/0"),
                                      std::string("/proc/self/fd/0"), std::string("/dev/tty")}) {
        BootForSheet();
        std::strcpy(tmach::Choices().outputDevice, device.c_str());
        EXPECT_NE(MessageAfterPrint().find("Error Opening Output Device!"), std::string::npos)
            << device;
        pollfd p{master, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0) << device << ": the sheet reached the screen";
        char drained[4096];
        while (poll(&p, 1, 0) > 0 && read(master, drained, sizeof drained) > 0) {
        }
    }
    dup2(savedInput, 0);
    close(savedInput);
    close(slave);
    close(master);
}

TEST(ResultSheet, PrinterDevice) {
    // Captured into a file: the same bytes as a file sheet.
    auto cfg = tmach::TestConfig();
    cfg.printer.captureFile = "PRINTER.OUT";
    for (const char* device : {"PRN", "lpt1"}) {
        BootForSheet(cfg);
        std::strcpy(tmach::Choices().outputDevice, device);
        tmach::Keys({key::Space});
        EXPECT_TRUE(tmach::Run([] {
            results::PrintResultSheet(tmach::Table(), tmach::Choices().outputDevice,
                                      results::SheetGraphics, results::ComparisonMode::TwoEntries,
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
        std::strcpy(tmach::Choices().outputDevice, "PRN");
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
    std::strcpy(tmach::Choices().outputDevice, "PRN");
    tmach::Keys({key::Space});
    EXPECT_TRUE(tmach::Run([] {
        results::PrintResultSheet(tmach::Table(), tmach::Choices().outputDevice,
                                  results::SheetGraphics, results::ComparisonMode::AgainstIndexPcs,
                                  0, 1);
    }));
    EXPECT_EQ(tmach::ReadFile("JOB.OUT"), Fixture("sheet_index.txt"));

    // A spooler that refuses the job, or dies before reading it, is an error.
    for (const char* body : {"cat > /dev/null; exit 1", "kill -9 $$"}) {
        BootForSheet(cfg);
        WriteSpooler(body);
        std::strcpy(tmach::Choices().outputDevice, "PRN");
        std::string screen = MessageAfterPrint();
        EXPECT_NE(screen.find("Error Writing To Output Device!"), std::string::npos) << body;
        EXPECT_EQ(screen.find("Results Are Printed."), std::string::npos) << body;
    }
}

}  // namespace
