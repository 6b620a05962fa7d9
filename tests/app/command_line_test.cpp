// The command line: what each form asks for, and for a bad one a message that names
// the word at fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/run.h"

namespace {

using app::Command;

bool Parse(std::vector<const char*> words, app::CommandLine* c, std::string* error) {
    // The program name takes the place of argv[0], so Parse({}) stands for a start without
    // arguments, with a count of 1.
    words.insert(words.begin(), "zemtova");
    return app::ParseCommandLine(int(words.size()), words.data(), c, error);
}

TEST(CommandLine, TheFormsItTakes) {
    app::CommandLine c;
    std::string error;
    ASSERT_TRUE(Parse({}, &c, &error));
    EXPECT_EQ(c.command, Command::FullScreen);
    EXPECT_FALSE(c.precise);

    ASSERT_TRUE(Parse({"--precise"}, &c, &error));
    EXPECT_EQ(c.command, Command::FullScreen);
    EXPECT_TRUE(c.precise);

    ASSERT_TRUE(Parse({"--run", "processor,output"}, &c, &error)) << error;
    EXPECT_EQ(c.command, Command::Run);
    EXPECT_EQ(c.groups, core::GroupProcessorMemory | core::GroupBiosDos);
    EXPECT_EQ(c.format, app::ReportFormat::Text);
    EXPECT_EQ(c.terminal, app::RunTerminal::Reference);
    EXPECT_FALSE(c.save);
    EXPECT_EQ(c.repeat, 1);

    ASSERT_TRUE(Parse({"--run=all", "--format=json", "--save", "  Lab PC  ", "--file", "x/A.LTS",
                       "--terminal", "tty"},
                      &c, &error))
        << error;
    EXPECT_EQ(c.groups, core::AllGroups);
    EXPECT_EQ(c.format, app::ReportFormat::Json);
    EXPECT_TRUE(c.save);
    EXPECT_EQ(c.name, "  Lab PC");  // trailing blanks go, as from the name input
    EXPECT_EQ(c.file, "x/A.LTS");
    EXPECT_EQ(c.terminal, app::RunTerminal::Controlling);

    ASSERT_TRUE(Parse({"--run", "disk,processor,output", "--save", "Lab"}, &c, &error)) << error;
    EXPECT_EQ(c.groups, core::AllGroups);
    for (const char* n : {"1", "5", "1000"}) {
        ASSERT_TRUE(Parse({"--run", "processor", "--repeat", n}, &c, &error)) << error;
        EXPECT_EQ(c.repeat, std::stoi(n));
    }

    ASSERT_TRUE(Parse({"--list", "--format", "csv"}, &c, &error));
    EXPECT_EQ(c.command, Command::List);
    EXPECT_EQ(c.file, "TESTRESU.LTS");
    EXPECT_EQ(c.format, app::ReportFormat::Csv);

    ASSERT_TRUE(Parse({"--merge", "a/TESTRESU.LTS", "b.lts", "--file", "all.lts"}, &c, &error));
    EXPECT_EQ(c.command, Command::Merge);
    EXPECT_EQ(c.sources, (std::vector<std::string>{"a/TESTRESU.LTS", "b.lts"}));
    EXPECT_EQ(c.file, "all.lts");

    // The run history.
    ASSERT_TRUE(Parse({"--history-file", "h.sqlite", "--no-history"}, &c, &error)) << error;
    EXPECT_EQ(c.command, Command::FullScreen);
    EXPECT_EQ(c.historyFile, "h.sqlite");
    EXPECT_TRUE(c.noHistory);

    ASSERT_TRUE(Parse({"--history", "--host", "lab7", "--since", "2026-01-05", "--format", "jsonl"},
                      &c, &error))
        << error;
    EXPECT_EQ(c.command, Command::History);
    EXPECT_EQ(c.historyRun, "");
    EXPECT_EQ(c.host, "lab7");
    EXPECT_EQ(c.since, "2026-01-05");
    EXPECT_EQ(c.format, app::ReportFormat::Jsonl);
    ASSERT_TRUE(Parse({"--history", "last", "--format", "json"}, &c, &error)) << error;
    EXPECT_EQ(c.historyRun, "last");

    ASSERT_TRUE(
        Parse({"--import", "a.json", "-", "B.LTS", "--history-file", "h.sqlite"}, &c, &error))
        << error;
    EXPECT_EQ(c.command, Command::Import);
    EXPECT_EQ(c.imports, (std::vector<std::string>{"a.json", "-", "B.LTS"}));

    // --compare holds --run against one baseline, or two runs against each other.
    ASSERT_TRUE(Parse({"--run", "all", "--compare", "last", "--format", "junit"}, &c, &error))
        << error;
    EXPECT_EQ(c.command, Command::Run);
    EXPECT_EQ(c.compare, (std::vector<std::string>{"last"}));
    EXPECT_EQ(c.threshold, 10);
    EXPECT_EQ(c.format, app::ReportFormat::Junit);
    ASSERT_TRUE(Parse({"--compare", "base.json", "last", "--threshold", "2.5"}, &c, &error))
        << error;
    EXPECT_EQ(c.command, Command::Compare);
    EXPECT_EQ(c.compare, (std::vector<std::string>{"base.json", "last"}));
    EXPECT_EQ(c.threshold, 2.5);

    ASSERT_TRUE(Parse({"--help"}, &c, &error));
    EXPECT_EQ(c.command, Command::Help);
    ASSERT_TRUE(Parse({"--version"}, &c, &error));
    EXPECT_EQ(c.command, Command::Version);
}

TEST(CommandLine, ABadOneNamesWhatIsWrong) {
    const std::string thirty(30, 'x');
    const std::string huge(100 << 10, 'y');
    const struct {
        std::vector<const char*> words;
        std::string message;
    } cases[] = {
        {{"-h"}, "unknown argument: -h"},
        {{"TESTRESU.LTS"}, "unknown argument: TESTRESU.LTS"},
        {{"--runn", "all"}, "unknown argument: --runn"},
        {{"--help", "--version"}, "--version does not go with --help"},
        {{"--run"}, "--run needs a value"},
        {{"--run", "--format", "json"}, "--run needs a value"},
        {{"--run", "cpu"}, "unknown group in --run: \"cpu\" (all, or processor, disk and output)"},
        {{"--run", "processor,"},
         "unknown group in --run: \"\" (all, or processor, disk and output)"},
        {{"--run", "all", "--format", "xml"},
         "unknown format: \"xml\" (text, csv, json, jsonl or junit)"},
        {{"--run", "all", "--terminal", "vt100"}, "unknown terminal: \"vt100\" (reference or tty)"},
        {{"--run", "processor", "--save", "Lab"}, "--save needs all three groups: --run all"},
        {{"--run", "all", "--save", thirty.c_str()},
         "--save: the name \"" + thirty + "\" is longer than 29 characters"},
        {{"--run", "all", "--save", "B\xC3\xBCro"},
         "--save: the name \"B\xC3\xBCro\" holds a character other than printable ASCII"},
        {{"--run", "all", "--run", "disk"}, "--run is given twice"},
        {{"--run", "all", "--file", "A.LTS"}, "--file goes with --save, --list or --merge"},
        {{"--run", "all", "--list"}, "--list does not go with --run"},
        {{"--precise", "--run", "all"}, "--precise does not go with --run"},
        {{"--format", "json"}, "--format goes with --run, --list, --history or --compare"},
        {{"--save", "Lab"}, "--save goes with --run"},
        {{"--file", "A.LTS"}, "--file goes with --save, --list or --merge"},
        {{"--list", "--save", "Lab"}, "--save does not go with --list"},
        {{"--merge", "--file", "all.lts"}, "--merge needs at least one result file"},
        {{"--merge", "a.lts", "--format", "json"}, "--format does not go with --merge"},
        {{"--list=yes"}, "--list takes no value"},
        // No name, also after its trailing blanks went.
        {{"--run", "all", "--save", ""}, "--save: the name is empty"},
        {{"--run", "all", "--save=   "}, "--save: the name is empty"},
        // Words are shown, never sent: a control character as its glyph (as the lists
        // show names), bytes that are no UTF-8 too, and a long word cut to a readable
        // length.
        {{"--run", "all", "--save", "a\x1b]0;title\x07"},
         "--save: the name \"a\u2190]0;title\u2022\" holds a character other than printable "
         "ASCII"},
        {{"x\x1b[2J"}, "unknown argument: x\u2190[2J"},
        {{"--run", "all", "--format", "\xC2\x9B\x9B"},
         "unknown format: \"\u252C\u00A2\u00A2\" (text, csv, json, jsonl or junit)"},
        {{"--run", "all", "--terminal", "\xC3\xA9t\x7F"},
         "unknown terminal: \"\u00E9t\u2302\" (reference or tty)"},
        {{huge.c_str()}, "unknown argument: " + huge.substr(0, app::ShownTextLength) + "..."},
        // The run history's options.
        {{"--run", "all", "--save", "%x"},
         "--save: \"%x\" holds a % that is none of %h, %d and %% (write %% for %)"},
        {{"--run", "all", "--save", "50%"},
         "--save: \"50%\" holds a % that is none of %h, %d and %% (write %% for %)"},
        {{"--run", "processor", "--format", "jsonl", "--compare", "last"},
         "--format jsonl does not go with --compare"},
        {{"--run", "processor", "--compare", "a.json", "b.json"},
         "--compare with --run takes one baseline: the run is the other"},
        {{"--run", "processor", "--threshold", "5"}, "--threshold goes with --compare"},
        // Rounds: a whole number from 1 to 1000, and only of a run.
        {{"--run", "all", "--repeat", "0"},
         "--repeat: \"0\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat", "1001"},
         "--repeat: \"1001\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat=99999999999999999999"},
         "--repeat: \"99999999999999999999\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat", "three"},
         "--repeat: \"three\" is not a number of rounds from 1 to 1000"},
        // Letters enough to overflow a number that went on reading them.
        {{"--run", "all", "--repeat", "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
         "--repeat: \"\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" is not a number of rounds "
         "from 1 to 1000"},
        {{"--run", "all", "--repeat", "2.5"},
         "--repeat: \"2.5\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat", "+3"},
         "--repeat: \"+3\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat="}, "--repeat: \"\" is not a number of rounds from 1 to 1000"},
        {{"--run", "all", "--repeat"}, "--repeat needs a value"},
        {{"--repeat", "3"}, "--repeat goes with --run"},
        {{"--list", "--repeat", "3"}, "--repeat does not go with --list"},
        {{"--compare", "last", "--repeat", "3"}, "--repeat does not go with --compare"},
        {{"--compare", "last", "--threshold", "-1"},
         "--threshold: \"-1\" is not a percentage of 0 or more"},
        {{"--compare", "last", "--threshold", "5%"},
         "--threshold: \"5%\" is not a percentage of 0 or more"},
        {{"--compare", "a", "b", "c"}, "unknown argument: c"},
        {{"--compare"}, "--compare needs a baseline: a JSON report, a run id or last"},
        {{"--history", "--since", "5.1.2026"},
         "--since: \"5.1.2026\" is not a date (2026-01-05) or a UTC time (2026-01-05T10:00:00Z)"},
        {{"--history", "last", "--host", "lab"},
         "--host and --since list runs: they do not go with one run's id"},
        {{"--history", "--format", "junit"}, "--format junit does not go with --history"},
        {{"--list", "--format", "jsonl"}, "--format jsonl does not go with --list"},
        {{"--import"}, "--import needs at least one report or result file"},
        {{"--import", "a.json", "--no-history"}, "--no-history does not go with --import"},
        {{"--host", "lab"}, "--host goes with --history"},
        {{"--list", "--history-file", "h.sqlite"}, "--history-file does not go with --list"},
        {{"--history", "--import", "a.json"}, "--import does not go with --history"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        app::CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.words, &line, &error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(CommandLine, SaveNamesFromTheHost) {
    const struct {
        const char* pattern;
        const char* host;
        bool ok;
        std::string result;  // the name, or the message
    } cases[] = {
        {"%h", "lab7", true, "lab7"},
        {"%h-%d", "lab7", true, "lab7-20260105"},
        {"100%% %h ", "n", true, "100% n"},  // trailing blanks go, as from the name input
        {"%%h", "lab7", true, "%h"},
        {"rack-%h-%d", "a-rather-long-node-name", false,
         "--save: the name \"rack-a-rather-long-node-name-20260105\" is longer than 29 "
         "characters (from \"rack-%h-%d\")"},
        {"%h", "b\xC3\xBCro", false,
         "--save: the name \"b\xC3\xBCro\" holds a character other than printable ASCII (from "
         "\"%h\")"},
        {"%", "lab7", false,
         "--save: \"%\" holds a % that is none of %h, %d and %% (write %% for %)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string name, error;
        EXPECT_EQ(app::ExpandSaveName(c.pattern, c.host, "20260105", &name, &error), c.ok);
        EXPECT_EQ(c.ok ? name : error, c.result);
    }
}

}  // namespace
