#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "tests/support/test_machine.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;

namespace {

// A help file of two topics; the index is made from the real offsets.
const std::string Help =
    "First Title\n"
    "line one\n"
    "line two\n"
    "***\n"
    "Second Title\r\n"
    "only line\r\n";  // the last block ends with the file, not with ***

void WriteHelp(const std::string& index) {
    tmach::WriteFile("ZEMTOVA.HLP", Help);
    tmach::WriteFile("ZEMTOVA.IND", index);
}

std::string GoodIndex() {
    return "FIRST\n0\nSECOND\n" + std::to_string(Help.find("Second")) + "\n";
}

void StartScreen() {
    tmach::Boot();
    ui::InitScreen();
    ui::ClearScreen(0x1F);
}

// Shows help for a topic and returns what the screen said while it waited.
std::string HelpScreen(const char* topic) {
    ui::CurrentHelpTopic = topic;
    tmach::Run([] { ui::ShowHelp(); });
    return tmach::ScreenDump();
}

TEST(Help, ShowsTheTopicsPageInItsWindow) {
    StartScreen();
    WriteHelp(GoodIndex());
    HelpScreen("FIRST");
    EXPECT_EQ(tmach::RowText(1, 33, 13), "╡First Title╞");  // centred on column 39
    EXPECT_NE(tmach::RowText(1).find("╡First Title╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(3, 5, 8), "line one");
    EXPECT_EQ(tmach::RowText(4, 5, 8), "line two");
    EXPECT_EQ(tmach::RowText(5, 5, 8), "        ");
    EXPECT_EQ(tmach::RowText(21, 5, 27), "Press Space Bar To Continue");
    EXPECT_EQ(tmach::AttrAt(5, 3), 0x70);
    EXPECT_EQ(tmach::AttrAt(5, 21), 0xF0);
    EXPECT_EQ(tmach::AttrAt(35, 1), 0x78);
    EXPECT_EQ(tmach::AttrAt(10, 1), 0x70);  // title with the intensity bit

    StartScreen();
    WriteHelp(GoodIndex());
    HelpScreen("SECOND");
    EXPECT_NE(tmach::RowText(1).find("╡Second Title╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(3, 5, 9), "only line");
}

TEST(Help, MessagesForEverySituation) {
    struct Case {
        const char* name;
        const char* topic;
        bool helpFile, indexFile;
        std::string index;
        const char* message;
        std::string help = Help;
    } cases[] = {
        {"empty topic", "", true, true, GoodIndex(), "No Help Available Here"},
        {"no help file", "FIRST", false, true, GoodIndex(), "Help File ZEMTOVA.HLP Not Found!"},
        {"no index", "FIRST", true, false, GoodIndex(), "Help Index File ZEMTOVA.IND Not Found!"},
        {"both missing", "FIRST", false, false, GoodIndex(), "Help File ZEMTOVA.HLP Not Found!"},
        {"unknown topic", "THIRD", true, true, GoodIndex(), "No Help Available Here"},
        {"case differs", "FIRST", true, true, "first\n0\n", "No Help Available Here"},
        {"no number", "FIRST", true, true, "FIRST\nabc\n", "Index File ZEMTOVA.IND Is Corrupted"},
        {"topic last line", "FIRST", true, true, "X\n1\nFIRST\n",
         "Index File ZEMTOVA.IND Is Corrupted"},
        // An offset that names no line of the help file: never an empty untitled window,
        // never another topic.
        {"past the end", "FIRST", true, true, "FIRST\n" + std::to_string(Help.size()) + "\n",
         "Index File ZEMTOVA.IND Is Corrupted"},
        {"far past the end", "FIRST", true, true, "FIRST\n4000000000\n",
         "Index File ZEMTOVA.IND Is Corrupted"},
        {"negative", "FIRST", true, true, "FIRST\n-5\n", "Index File ZEMTOVA.IND Is Corrupted"},
        {"too long a number", "SECOND", true, true, "SECOND\n99999999999999999999999\n",
         "Index File ZEMTOVA.IND Is Corrupted"},
        {"empty help file", "FIRST", true, true, GoodIndex(), "Index File ZEMTOVA.IND Is Corrupted",
         ""},
        {"help file cut short", "SECOND", true, true, GoodIndex(),
         "Index File ZEMTOVA.IND Is Corrupted", Help.substr(0, Help.find("Second"))},
    };
    for (const Case& c : cases) {
        StartScreen();
        if (c.helpFile) tmach::WriteFile("ZEMTOVA.HLP", c.help);
        if (c.indexFile) tmach::WriteFile("ZEMTOVA.IND", c.index);
        auto before = tmach::ScreenCells();
        std::string screen = HelpScreen(c.topic);
        EXPECT_EQ(tmach::RowText(13, 12, int(strlen(c.message))), c.message) << c.name;
        // The message box waits for Space and then leaves everything as it was.
        StartScreen();
        if (c.helpFile) tmach::WriteFile("ZEMTOVA.HLP", c.help);
        if (c.indexFile) tmach::WriteFile("ZEMTOVA.IND", c.index);
        ui::CurrentHelpTopic = c.topic;
        tmach::Keys({key::Space});
        ui::ShowHelp();
        EXPECT_EQ(before, tmach::ScreenCells()) << c.name;
    }
}

// A title or line longer than the page stops at the frame, so that nothing of it stays
// on the screen once the window is closed; what is longer than the line buffer does not
// become a line of its own.
TEST(Help, LongTitlesAndLinesStopAtTheFrame) {
    auto setUp = [] {
        StartScreen();
        tmach::WriteFile("ZEMTOVA.HLP",
                         std::string(120, 'T') + "\n" + std::string(79, 'L') + "\nnext\n***\n");
        tmach::WriteFile("ZEMTOVA.IND", "LONG\n0\n");
    };
    setUp();
    HelpScreen("LONG");
    EXPECT_EQ(tmach::RowText(1, 2, 75), "╔╡" + std::string(71, 'T') + "╞╗");
    EXPECT_EQ(tmach::RowText(3, 5, 72), std::string(71, 'L') + "║");
    EXPECT_EQ(tmach::RowText(4, 5, 8), "next    ");

    setUp();
    const auto before = tmach::ScreenCells();
    ui::CurrentHelpTopic = "LONG";
    tmach::Keys({key::Space});
    ui::ShowHelp();
    EXPECT_EQ(before, tmach::ScreenCells());
}

// The viewer only reads: write-protected help files are shown.
TEST(Help, ReadOnlyHelpFilesAreRead) {
    StartScreen();
    WriteHelp(GoodIndex());
    for (const char* f : {"/ZEMTOVA.HLP", "/ZEMTOVA.IND"})
        chmod((tmach::TempDir() + f).c_str(), 0444);
    HelpScreen("SECOND");
    EXPECT_NE(tmach::RowText(1).find("╡Second Title╞"), std::string::npos);
    EXPECT_EQ(tmach::RowText(3, 5, 9), "only line");
}

// Only regular files are read, and nothing waits: a FIFO nobody writes to, a link to an
// endless device, a directory are missing help files.
TEST(Help, SpecialFilesAreMissingHelpFilesAndNeverBlock) {
    enum Kind { Fifo, LinkToZero, Directory };
    struct Case {
        Kind kind;
        const char* file;
        const char* message;
    } cases[] = {
        {Fifo, "ZEMTOVA.HLP", "Help File ZEMTOVA.HLP Not Found!"},
        {Fifo, "ZEMTOVA.IND", "Help Index File ZEMTOVA.IND Not Found!"},
        {LinkToZero, "ZEMTOVA.HLP", "Help File ZEMTOVA.HLP Not Found!"},
        {LinkToZero, "ZEMTOVA.IND", "Help Index File ZEMTOVA.IND Not Found!"},
        {Directory, "ZEMTOVA.IND", "Help Index File ZEMTOVA.IND Not Found!"},
    };
    alarm(20);  // a blocking open ends the test instead of hanging it
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " kind " + std::to_string(c.kind));
        StartScreen();
        WriteHelp(GoodIndex());
        const std::string path = tmach::TempDir() + "/" + c.file;
        std::remove(path.c_str());
        int made = -1;
        if (c.kind == Fifo) made = mkfifo(path.c_str(), 0644);
        if (c.kind == LinkToZero) made = symlink("/dev/zero", path.c_str());
        if (c.kind == Directory) made = mkdir(path.c_str(), 0755);
        ASSERT_EQ(made, 0);
        HelpScreen("FIRST");
        EXPECT_EQ(tmach::RowText(13, 12, int(strlen(c.message))), c.message);
    }
    alarm(0);
}

TEST(Help, OnlyAFreshSpaceClosesAndF1DoesNothingInside) {
    StartScreen();
    WriteHelp(GoodIndex());
    ui::CurrentHelpTopic = "FIRST";
    auto before = tmach::ScreenCells();
    // A Space typed while the page builds up is thrown away; F1 inside does nothing.
    tmach::Keys({key::F1, key::Enter, key::Space});
    tmach::TypeAhead(key::Space);
    ui::ShowHelp();
    EXPECT_EQ(tmach::KeysLeft(), 0u);
    EXPECT_EQ(before, tmach::ScreenCells());
}

TEST(Help, F1InAMenuOpensHelpAndTheMenuCarriesOn) {
    StartScreen();
    WriteHelp(GoodIndex());
    const char* texts[] = {"Menu", "One", "Two"};
    ui::CurrentHelpTopic = "FIRST";
    auto before = tmach::ScreenCells();
    // Down, then F1 opens help over the menu; Space closes it; the bar is still on 2.
    bool returned = tmach::Run([&] {
        tmach::Keys({key::Down, key::F1});
        ui::MenuSelect(texts, 2, 1, 20, 8);
    });
    EXPECT_FALSE(returned);
    EXPECT_NE(tmach::ScreenDump().find("First Title"), std::string::npos);

    StartScreen();
    WriteHelp(GoodIndex());
    ui::CurrentHelpTopic = "FIRST";
    tmach::Keys({key::Down, key::F1, key::Space});
    std::vector<uint8_t> menuBeforeHelp, menuAfterHelp;
    returned = tmach::Run([&] { ui::MenuSelect(texts, 2, 1, 20, 8); });
    EXPECT_FALSE(returned);
    EXPECT_EQ(tmach::AttrAt(21, 11), 0x74);  // bar on entry 2 again, waiting
    EXPECT_EQ(tmach::ScreenDump().find("First Title"), std::string::npos);

    StartScreen();
    WriteHelp(GoodIndex());
    ui::CurrentHelpTopic = "FIRST";
    tmach::Keys({key::Down, key::F1, key::Space, key::Enter});
    EXPECT_EQ(ui::MenuSelect(texts, 2, 1, 20, 8), 2);
    EXPECT_EQ(before, tmach::ScreenCells());  // the menu closed cleanly after help
}

TEST(Help, ShippedFilesHaveTheMainMenuPage) {
    StartScreen();
    tmach::CopyHelpFiles();
    HelpScreen("MAIN MENU");
    EXPECT_EQ(tmach::RowText(21, 5, 27), "Press Space Bar To Continue");
    EXPECT_EQ(tmach::ScreenDump().find("No Help Available Here"), std::string::npos);
    EXPECT_EQ(tmach::ScreenDump().find("Not Found"), std::string::npos);
}

// The help files of the current directory come first, then those of the data
// directories in their order (an installed program started anywhere has its help);
// a file missing everywhere gives the designed message.
TEST(Help, FoundInTheCurrentDirectoryThenInTheDataDirectories) {
    const struct {
        const char* where;  // which of here, data1, data2 hold a help file
        const char* title;  // the page shown, or the message
    } cases[] = {
        {"here data1 data2", "Here"},
        {"data1 data2", "Data1"},
        {"data2", "Data2"},
        {"", "Help File ZEMTOVA.HLP Not Found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto config = tmach::TestConfig();
        config.dataDirectories = {"data1", "data2"};  // beside the test's current directory
        tmach::Boot(config);
        ui::InitScreen();
        for (const std::string dir : {"here", "data1", "data2"}) {
            if (!std::strstr(c.where, dir.c_str())) continue;
            const std::string prefix = dir == "here" ? "" : dir + "/";
            if (!prefix.empty()) mkdir((tmach::TempDir() + "/" + dir).c_str(), 0755);
            std::string title = dir;
            title[0] = char(std::toupper(title[0]));
            // In a data directory too, names are matched without regard to case.
            tmach::WriteFile(prefix + (dir == "data2" ? "zemtova.hlp" : "ZEMTOVA.HLP"),
                             title + "\ntext\n");
            tmach::WriteFile(prefix + "ZEMTOVA.IND", "FIRST\n0\n");
        }
        HelpScreen("FIRST");
        EXPECT_NE(tmach::ScreenDump().find(c.title), std::string::npos) << tmach::ScreenDump();
    }
}

}  // namespace
