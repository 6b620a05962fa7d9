#pragma once
// The command line: the full-screen program by default, or one of the runs without it
// (measure and report, list a result file, merge result files), with their options.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class Command { FullScreen, Help, Version, Run, List, Merge };
enum class ReportFormat { Text, Csv, Json };
// Where the screen-output tests of a run are measured.
enum class RunTerminal { Reference, Controlling };

struct CommandLine {
    Command command = Command::FullScreen;
    bool precise = false;  // the full-screen program starts in the precise form
    uint16_t groups = 0;   // core::Group* bits of --run
    ReportFormat format = ReportFormat::Text;
    bool save = false;
    std::string name;  // --save: the entry's name, trailing blanks removed
    std::string file = "TESTRESU.LTS";
    RunTerminal terminal = RunTerminal::Reference;
    std::vector<std::string> sources;  // --merge
};

constexpr const char* ProgramVersion = "1.3";

// The longest name an entry holds, as the name input takes it.
constexpr size_t MaxNameLength = 29;

// The command line read, or false with the message naming what is wrong (one line,
// without the program's name and the hint where to look).
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// The text of --help.
extern const char HelpText[];

}  // namespace app
