#pragma once
// The command line: the full-screen program by default, or one of the runs without it
// (measure and report, list a result file, merge result files), with their options.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class Command { FullScreen, Help, Version, Run, List, Merge, History, Import, Compare };
enum class ReportFormat { Text, Csv, Json, Jsonl, Junit };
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
    int repeat = 1;                    // --repeat: rounds of --run, each test's median reported
    std::vector<std::string> sources;  // --merge

    // The run history: where it is, whether this run goes in, what --history lists,
    // what --import takes and what --compare holds against what.
    std::string historyFile;  // --history-file; "" for the default place
    bool noHistory = false;
    std::string historyRun;            // --history RUN-ID: that run ("last": this host's latest)
    std::string host, since;           // --history --host NAME --since DATE
    std::vector<std::string> imports;  // --import; "-" is standard input
    // --compare BASELINE [NOW]: with --run only BASELINE; each a JSON report, a run id or
    // "last".
    std::vector<std::string> compare;
    double threshold = 10;  // --threshold PCT
};

constexpr const char* ProgramVersion = "1.3";

// The most rounds --repeat takes: a number beyond is more likely a slip than a wish.
constexpr int MaxRepeat = 1000;

// The longest name an entry holds, as the name input takes it.
constexpr size_t MaxNameLength = 29;

// The command line read, or false with the message naming what is wrong (one line,
// without the program's name and the hint where to look).
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// Text from outside (an argument, a file's name) as a message shows it on a terminal:
// UTF-8 characters as they are; a control character, or a byte that is no UTF-8, as the
// glyph code page 437 has for it (ESC as ←), as the entry lists show names, so that
// no byte of it can act on the terminal; and no longer than ShownTextLength characters,
// a longer one cut there and "..." behind.
constexpr size_t ShownTextLength = 120;
std::string ShownText(const std::string& bytes);
// The name --save gives, from its pattern: %h the host's short name, %d the UTC date
// (yyyymmdd), %% a percent sign. The entry's rules hold for what comes out: at most 29
// printable ASCII characters, trailing blanks removed. False with the message.
bool ExpandSaveName(const std::string& pattern, const std::string& shortHost,
                    const std::string& utcDay, std::string* name, std::string* error);

// The text of --help.
extern const char HelpText[];

}  // namespace app
