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

    ASSERT_TRUE(Parse({"--list", "--format", "csv"}, &c, &error));
    EXPECT_EQ(c.command, Command::List);
    EXPECT_EQ(c.file, "TESTRESU.LTS");
    EXPECT_EQ(c.format, app::ReportFormat::Csv);

    ASSERT_TRUE(Parse({"--merge", "a/TESTRESU.LTS", "b.lts", "--file", "all.lts"}, &c, &error));
    EXPECT_EQ(c.command, Command::Merge);
    EXPECT_EQ(c.sources, (std::vector<std::string>{"a/TESTRESU.LTS", "b.lts"}));
    EXPECT_EQ(c.file, "all.lts");

    ASSERT_TRUE(Parse({"--help"}, &c, &error));
    EXPECT_EQ(c.command, Command::Help);
    ASSERT_TRUE(Parse({"--version"}, &c, &error));
    EXPECT_EQ(c.command, Command::Version);
}

TEST(CommandLine, ABadOneNamesWhatIsWrong) {
    const std::string thirty(30, 'x');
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
        {{"--run", "all", "--format", "xml"}, "unknown format: \"xml\" (text, csv or json)"},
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
        {{"--format", "json"}, "--format goes with --run or --list"},
        {{"--save", "Lab"}, "--save goes with --run"},
        {{"--file", "A.LTS"}, "--file goes with --save, --list or --merge"},
        {{"--list", "--save", "Lab"}, "--save does not go with --list"},
        {{"--merge", "--file", "all.lts"}, "--merge needs at least one result file"},
        {{"--merge", "a.lts", "--format", "json"}, "--format does not go with --merge"},
        {{"--list=yes"}, "--list takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        app::CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(c.words, &line, &error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
