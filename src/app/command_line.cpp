#include "app/command_line.h"

#include <cstring>

#include "core/run.h"

namespace app {

const char HelpText[] =
    "Usage: zemtova [--precise]\n"
    "       zemtova --run GROUPS [--format FORMAT] [--save NAME [--file PATH]]\n"
    "               [--terminal reference|tty]\n"
    "       zemtova --list [--file PATH] [--format FORMAT]\n"
    "       zemtova --merge FILE... [--file PATH]\n"
    "       zemtova --help | --version\n"
    "\n"
    "ZEMTOVA V 1.3 benchmarks this computer with 34 tests, keeps the results of\n"
    "many computers in TESTRESU.LTS in the current directory, and reports the\n"
    "installed hardware. Without arguments it starts full screen, in a terminal of\n"
    "at least 80 x 25; every screen has help on F1 (or Alt+1).\n"
    "\n"
    "  --precise        start with the result screens in the precise form\n"
    "                   (F2 switches)\n"
    "  --run GROUPS     run the tests without the full-screen interface and print\n"
    "                   a report on standard output; GROUPS is all, or a comma\n"
    "                   list of processor, disk and output\n"
    "  --format FORMAT  text (the default: the group tables), csv (the companion\n"
    "                   file's columns, then the run's facts) or json\n"
    "  --save NAME      also append this computer's entry under NAME (at most 29\n"
    "                   ASCII characters) to the result file, as the full-screen\n"
    "                   program saves it; needs all three groups\n"
    "  --file PATH      the result file (default TESTRESU.LTS in the current\n"
    "                   directory; its companion .CSV beside it)\n"
    "  --terminal reference|tty\n"
    "                   where the run is shown and the output tests write:\n"
    "                   reference (the default) is a terminal emulator inside the\n"
    "                   program (libvterm, 80 x 25), the same on every machine;\n"
    "                   tty is the terminal the program was started from\n"
    "  --list           print the entries of the result file, classic and precise\n"
    "  --merge FILE...  append the entries of other result files, with their\n"
    "                   companions' precise values, to the result file\n"
    "  --help           show this text and end\n"
    "  --version        show the version and end\n"
    "\n"
    "While tests run, progress goes to standard error if it is a terminal. The\n"
    "text report's indexes come from the precise times where a test has one.\n"
    "\n"
    "JSON (schemaVersion 1): kind (\"run\" or \"list\"), program {name, version}; for\n"
    "a run: date (ISO 8601, UTC), host {name, processorModel, processorCount,\n"
    "kernelRelease}, name (NAME or null), groups, disk {used (devices or the test\n"
    "image), testImage, whyNone}, terminal {kind (reference, tty or null), name,\n"
    "whyNone}, processor and coprocessor {code, name}, modelByte, tests; for a\n"
    "list: file, entries [{number, name, processor, coprocessor, modelByte,\n"
    "tests}]. Each test: number (1-34), name, group (processor, disk or output),\n"
    "unit (s, ms or \xC2\xB5"
    "s), classic (the score as stored, in hundredths of the unit;\n"
    "0 is none), precise (the exact time in the unit, or null), indexes and\n"
    "preciseIndexes {\"PC XT\", \"PS 30\", \"PS 80\", \"PS 70\": the index against that\n"
    "reference machine, from the classic score or the precise time, or null}.\n"
    "\n"
    "Exit status: 0 done; 1 a test could not be measured, or a file could not be\n"
    "read or written (also when --merge left entries out of a full table); 2 a bad\n"
    "command line, or no terminal for the full-screen program or --terminal tty.\n"
    "See zemtova(1).\n";

namespace {

bool Fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

bool ParseGroups(const std::string& text, uint16_t* groups, std::string* error) {
    *groups = 0;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        const std::string word = text.substr(at, comma == std::string::npos ? comma : comma - at);
        if (word == "all") {
            *groups |= core::AllGroups;
        } else if (word == "processor") {
            *groups |= core::GroupProcessorMemory;
        } else if (word == "disk") {
            *groups |= core::GroupFixedDisk;
        } else if (word == "output") {
            *groups |= core::GroupBiosDos;
        } else {
            return Fail(error, "unknown group in --run: \"" + word +
                                   "\" (all, or processor, disk and output)");
        }
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// The entry's rules: the characters the name input takes (32 to 127), at most 29 of
// them; trailing blanks go, as they do from the input.
bool ParseName(const std::string& text, std::string* name, std::string* error) {
    for (unsigned char c : text)
        if (c < 32 || c > 127)
            return Fail(error, "--save: the name \"" + text +
                                   "\" holds a character other than printable ASCII");
    if (text.size() > MaxNameLength)
        return Fail(error, "--save: the name \"" + text + "\" is longer than 29 characters");
    *name = text;
    name->erase(name->find_last_not_of(' ') + 1);
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
    CommandLine c;
    // Which options were given (the word as typed, for messages), in order.
    std::vector<std::string> given;
    const auto seen = [&](const std::string& option) {
        for (const std::string& g : given)
            if (g == option) return true;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.size() < 3 || word.compare(0, 2, "--") != 0)
            return Fail(error, "unknown argument: " + word);
        const size_t equals = word.find('=');
        const std::string option = word.substr(0, equals);
        const bool hasInline = equals != std::string::npos;
        std::string value = hasInline ? word.substr(equals + 1) : "";
        static const char* const WithValue[] = {"--run", "--format", "--save", "--file",
                                                "--terminal"};
        static const char* const Flags[] = {"--help", "--version", "--list", "--precise",
                                            "--merge"};
        bool takesValue = false, known = false;
        for (const char* o : WithValue) takesValue = takesValue || option == o;
        known = takesValue;
        for (const char* o : Flags) known = known || option == o;
        if (!known) return Fail(error, "unknown argument: " + word);
        if (seen(option)) return Fail(error, option + " is given twice");
        given.push_back(option);
        if (takesValue && !hasInline) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
                return Fail(error, option + " needs a value");
            value = argv[++i];
        }
        if (!takesValue && hasInline) return Fail(error, option + " takes no value");

        if (option == "--help") {
            c.command = Command::Help;
        } else if (option == "--version") {
            c.command = Command::Version;
        } else if (option == "--precise") {
            c.precise = true;
        } else if (option == "--list") {
            c.command = Command::List;
        } else if (option == "--merge") {
            c.command = Command::Merge;
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                c.sources.push_back(argv[++i]);
            if (c.sources.empty()) return Fail(error, "--merge needs at least one result file");
        } else if (option == "--run") {
            c.command = Command::Run;
            if (!ParseGroups(value, &c.groups, error)) return false;
        } else if (option == "--format") {
            if (value == "text") {
                c.format = ReportFormat::Text;
            } else if (value == "csv") {
                c.format = ReportFormat::Csv;
            } else if (value == "json") {
                c.format = ReportFormat::Json;
            } else {
                return Fail(error, "unknown format: \"" + value + "\" (text, csv or json)");
            }
        } else if (option == "--save") {
            c.save = true;
            if (!ParseName(value, &c.name, error)) return false;
        } else if (option == "--file") {
            if (value.empty()) return Fail(error, "--file needs a value");
            c.file = value;
        } else if (option == "--terminal") {
            if (value == "reference") {
                c.terminal = RunTerminal::Reference;
            } else if (value == "tty") {
                c.terminal = RunTerminal::Controlling;
            } else {
                return Fail(error, "unknown terminal: \"" + value + "\" (reference or tty)");
            }
        }
    }

    // One command at most, and each option only with the commands it serves.
    const char* const Commands[] = {"--help", "--version", "--run", "--list", "--merge"};
    std::string command;
    for (const std::string& g : given) {
        bool isCommand = false;
        for (const char* k : Commands) isCommand = isCommand || g == k;
        if (!isCommand) continue;
        if (!command.empty()) return Fail(error, g + " does not go with " + command);
        command = g;
    }
    // Which commands each option serves; without a command, only --precise.
    struct Fit {
        const char* option;
        const char* commands;  // blank-separated
        const char* alone;     // the message without a command
    };
    static const Fit Fits[] = {
        {"--precise", "", nullptr},
        {"--format", "--run --list", "--format goes with --run or --list"},
        {"--save", "--run", "--save goes with --run"},
        {"--terminal", "--run", "--terminal goes with --run"},
        {"--file", "--run --list --merge", "--file goes with --save, --list or --merge"},
    };
    for (const std::string& g : given) {
        for (const Fit& f : Fits) {
            if (g != f.option) continue;
            if (command.empty()) {
                if (f.alone) return Fail(error, f.alone);
                continue;
            }
            const std::string commands = std::string(" ") + f.commands + " ";
            if (commands.find(" " + command + " ") == std::string::npos)
                return Fail(error, g + " does not go with " + command);
        }
    }
    if (c.command == Command::Run && seen("--file") && !c.save)
        return Fail(error, "--file goes with --save, --list or --merge");
    if (c.save && c.groups != core::AllGroups)
        return Fail(error, "--save needs all three groups: --run all");
    *out = c;
    return true;
}

}  // namespace app
