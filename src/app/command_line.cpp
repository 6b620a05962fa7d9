#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/run.h"
#include "platform/board/cp437.h"

namespace app {

const char HelpText[] =
    "Usage: zemtova [--precise] [--history-file PATH | --no-history]\n"
    "       zemtova --run GROUPS [--format FORMAT] [--save NAME [--file PATH]]\n"
    "               [--terminal reference|tty] [--repeat N]\n"
    "               [--compare BASELINE [--threshold PCT]]\n"
    "               [--history-file PATH | --no-history]\n"
    "       zemtova --list [--file PATH] [--format FORMAT]\n"
    "       zemtova --merge FILE... [--file PATH]\n"
    "       zemtova --history [RUN-ID] [--host NAME] [--since DATE]\n"
    "               [--format FORMAT]\n"
    "       zemtova --import FILE...\n"
    "       zemtova --compare BASELINE [RUN] [--threshold PCT] [--format FORMAT]\n"
    "       zemtova --help | --version\n"
    "\n"
    "ZEMTOVA V 1.3 benchmarks this computer with 34 tests, keeps the results of\n"
    "many computers in TESTRESU.LTS in the current directory, and reports the\n"
    "installed hardware. Without arguments it starts full screen, in a terminal of\n"
    "at least 80 x 25; every screen has help on F1 (or Alt+1).\n"
    "\n"
    "  --precise        start with the result screens in the precise form, this\n"
    "                   time only (F2 switches, and what it chooses is kept)\n"
    "  --run GROUPS     run the tests without the full-screen interface and print\n"
    "                   a report on standard output; GROUPS is all, or a comma\n"
    "                   list of processor, disk and output\n"
    "  --format FORMAT  text (the default: the group tables), csv (the companion\n"
    "                   file's columns, then the run's facts), json, jsonl (a run\n"
    "                   on one line; --run, --history) or junit (JUnit XML; --run,\n"
    "                   --compare)\n"
    "  --save NAME      also append this computer's entry under NAME (1 to 29\n"
    "                   ASCII characters) to the result file, as the full-screen\n"
    "                   program saves it; needs all three groups; %h in NAME is the\n"
    "                   host's short name, %d the UTC date (yyyymmdd), %% a %\n"
    "  --file PATH      the result file (default TESTRESU.LTS in the current\n"
    "                   directory; its companion .CSV beside it)\n"
    "  --terminal reference|tty\n"
    "                   where the run is shown and the output tests write:\n"
    "                   reference (the default) is a terminal emulator inside the\n"
    "                   program (libvterm, 80 x 25), the same on every machine;\n"
    "                   tty is the terminal the program was started from\n"
    "  --repeat N       measure the groups N times (1 to 1000; 1 is the default),\n"
    "                   each round afresh; each test's result is then the round\n"
    "                   whose precise time is the median (the lower middle one of\n"
    "                   an even N), its spread the fewest and the most; --save\n"
    "                   saves the median\n"
    "  --list           print the entries of the result file, classic and precise\n"
    "  --merge FILE...  append the entries of other result files, with their\n"
    "                   companions' precise values, to the result file; an\n"
    "                   entry it holds already is not added again\n"
    "\n"
    "Every run (--run, and a full-screen session that measured tests) is kept in\n"
    "the run history, $XDG_DATA_HOME/zemtova/history.sqlite (else\n"
    "~/.local/share/zemtova/history.sqlite), an SQLite database:\n"
    "  --history-file PATH  the run history at PATH instead\n"
    "  --no-history     keep this run out of it\n"
    "  --history [RUN-ID]  list its runs (--host NAME: of that host; --since DATE:\n"
    "                   of that day, 2026-01-05, or time, 2026-01-05T10:00:00Z, or\n"
    "                   later), or show one run (RUN-ID, or last: this host's\n"
    "                   latest)\n"
    "  --import FILE... take JSON reports (of one run or many, - for standard\n"
    "                   input) and result files into it; a run it has is kept once\n"
    "  --compare BASELINE [RUN]\n"
    "                   hold the run (--run, or RUN, by default this host's\n"
    "                   latest) against BASELINE: a JSON report, a run id, or last\n"
    "                   (this host's run before it); per test the baseline, now\n"
    "                   and their ratio\n"
    "  --threshold PCT  slower by more than PCT percent (default 10) is a\n"
    "                   regression, where repeats gave spreads also beyond them\n"
    "  --help           show this text and end\n"
    "  --version        show the version and end\n"
    "\n"
    "The form (F2) and the look (F3) of the result screens chosen last are kept in\n"
    "$XDG_CONFIG_HOME/zemtova/zemtova.conf (else ~/.config/zemtova/zemtova.conf).\n"
    "\n"
    "While tests run, progress goes to standard error if it is a terminal. The\n"
    "text report's indexes come from the precise times where a test has one;\n"
    "after --repeat its Spread column is the farthest round's distance from the\n"
    "median, in percent of it (the names are then cut at 26 characters).\n"
    "\n"
    "JSON (schemaVersion 1): kind (\"run\", \"list\", \"history\" or \"comparison\"),\n"
    "program {name, version}; for a run: id (a UUID), source (run, session or\n"
    "result file), date (ISO 8601, UTC; null for an entry of a result file),\n"
    "resultFile {path, changed} or null, host {name, processorModel,\n"
    "processorCount, kernelRelease, memoryBytes}, name (NAME or null), groups,\n"
    "disk {used (devices or the test image), testImage, whyNone, changed (how a\n"
    "disk changed while measured, or null)}, terminal {kind (reference, tty or\n"
    "null), name, whyNone}, processor and coprocessor {code, name}, modelByte,\n"
    "tests; for a list: file, entries [{number, name,\n"
    "processor, coprocessor, modelByte, tests}]; for the history: file, runs.\n"
    "Each test: number (1-34), name, group (processor, disk or output), unit (s,\n"
    "ms or \xC2\xB5"
    "s), classic (the score as stored, in hundredths of the unit; 0 is\n"
    "none), precise (the exact time in the unit, or null; after --repeat the\n"
    "median), spread {min, max, n: the rounds that timed it} or null (one\n"
    "measurement), indexes and preciseIndexes {\"PC XT\", \"PS 30\", \"PS 80\", \"PS 70\":\n"
    "the index against that reference machine, from the classic score or the\n"
    "precise time, or null}.\n"
    "\n"
    "Exit status: 0 done; 1 a test could not be measured, or a file could not be\n"
    "read or written (also when --list or --merge did not read all of a file,\n"
    "--merge left entries out of a full table, or the run history could not be\n"
    "written); 2 a bad command line (also an empty --save name, or --merge of the\n"
    "result file into itself), or no terminal for the full-screen program or\n"
    "--terminal tty; 3 --compare found a test slower than the baseline by more\n"
    "than the threshold; 4 the result file saved, but not its companion (the\n"
    "precise values); 128+n ended by signal n.\n"
    "See zemtova(1).\n";

namespace {

// The length of the UTF-8 character that starts at `at`, when it is one that shows as
// itself (not a control character of either range, no overlong form, no surrogate);
// else 0.
size_t ShownCharacter(const std::string& s, size_t at) {
    const unsigned char c = uint8_t(s[at]);
    if (c >= 0x20 && c < 0x7F) return 1;
    const size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                     : (c & 0xF0) == 0xE0     ? 3
                     : c >= 0xF0 && c <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || at + n > s.size()) return 0;
    char32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = uint8_t(s[at + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp < 0xA0 ? 0 : n;  // U+0080 to U+009F are control characters too
}

// Lets a caller set the message and leave in one return statement. The pointer is written through
// unchecked, so it must not be null.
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
            return Fail(error, "unknown group in --run: \"" + ShownText(word) +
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
            return Fail(error, "--save: the name \"" + ShownText(text) +
                                   "\" holds a character other than printable ASCII");
    if (text.size() > MaxNameLength)
        return Fail(error,
                    "--save: the name \"" + ShownText(text) + "\" is longer than 29 characters");
    *name = text;
    name->erase(name->find_last_not_of(' ') + 1);
    // An entry without a name could not be told from the others, nor chosen by its name.
    if (name->empty()) return Fail(error, "--save: the name is empty");
    return true;
}

// ---- the run history's options ----

// What %h and %d stand for in --save: this host's name up to its first dot, and today.
std::string ShortHostName() {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    std::string name = host;
    return name.substr(0, name.find('.'));
}

std::string UtcDay() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

bool ParseThreshold(const std::string& text, double* threshold, std::string* error) {
    char* end = nullptr;
    errno = 0;
    const double v = text.empty() ? -1 : std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || errno != 0 || !std::isfinite(v) || v < 0 ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return Fail(error,
                    "--threshold: \"" + ShownText(text) + "\" is not a percentage of 0 or more");
    *threshold = v;
    return true;
}

bool ParseRepeat(const std::string& text, int* repeat, std::string* error) {
    int v = 0;
    bool fits = !text.empty();
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) {
            fits = false;
            break;
        }
        v = std::min(v * 10 + (ch - '0'), MaxRepeat + 1);
    }
    if (!fits || v < 1 || v > MaxRepeat)
        return Fail(error, "--repeat: \"" + ShownText(text) +
                               "\" is not a number of rounds from 1 to " +
                               std::to_string(MaxRepeat));
    *repeat = v;
    return true;
}

// 2026-01-05, or a time of that day in UTC: 2026-01-05T10:00:00Z.
bool ParseSince(const std::string& text, std::string* since, std::string* error) {
    static const char Day[] = "dddd-dd-dd", Time[] = "dddd-dd-ddTdd:dd:ddZ";
    for (const char* shape : {Day, Time}) {
        if (text.size() != std::strlen(shape)) continue;
        bool fits = true;
        for (size_t i = 0; i < text.size(); ++i)
            fits = fits && (shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                                            : text[i] == shape[i]);
        if (fits) {
            *since = text;
            return true;
        }
    }
    return Fail(error, "--since: \"" + ShownText(text) +
                           "\" is not a date (2026-01-05) or a UTC time (2026-01-05T10:00:00Z)");
}

// Takes the words behind an option up to the next option, as many as `most`.
void TakeWords(int argc, const char* const* argv, int* i, size_t most,
               std::vector<std::string>* words) {
    while (words->size() < most && *i + 1 < argc && std::strncmp(argv[*i + 1], "--", 2) != 0)
        words->push_back(argv[++*i]);
}

}  // namespace

std::string ShownText(const std::string& bytes) {
    std::string out;
    size_t shown = 0, at = 0;
    for (; at < bytes.size() && shown < ShownTextLength; ++shown) {
        if (const size_t n = ShownCharacter(bytes, at)) {
            out.append(bytes, at, n);
            at += n;
        } else {
            platform::AppendUtf8(out, platform::Cp437ToUnicode(uint8_t(bytes[at++])));
        }
    }
    return at < bytes.size() ? out + "..." : out;
}

bool ExpandSaveName(const std::string& pattern, const std::string& shortHost,
                    const std::string& utcDay, std::string* name, std::string* error) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        const char what = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (what == 'h')
            out += shortHost;
        else if (what == 'd')
            out += utcDay;
        else if (what == '%')
            out += '%';
        else
            return Fail(error, "--save: \"" + ShownText(pattern) +
                                   "\" holds a % that is none of %h, %d and %% (write %% for %)");
        ++i;
    }
    if (!ParseName(out, name, error)) {
        if (out != pattern) *error += " (from \"" + ShownText(pattern) + "\")";
        return false;
    }
    return true;
}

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
            return Fail(error, "unknown argument: " + ShownText(word));
        const size_t equals = word.find('=');
        const std::string option = word.substr(0, equals);
        const bool hasInline = equals != std::string::npos;
        std::string value = hasInline ? word.substr(equals + 1) : "";
        static const char* const WithValue[] = {
            "--run",          "--format", "--save",  "--file",      "--terminal",
            "--history-file", "--host",   "--since", "--threshold", "--repeat"};
        static const char* const Flags[] = {"--help",    "--version", "--list",
                                            "--precise", "--merge",   "--import",
                                            "--history", "--compare", "--no-history"};
        bool takesValue = false, known = false;
        for (const char* o : WithValue) takesValue = takesValue || option == o;
        known = takesValue;
        for (const char* o : Flags) known = known || option == o;
        if (!known) return Fail(error, "unknown argument: " + ShownText(word));
        if (seen(option)) return Fail(error, option + " is given twice");
        given.push_back(option);
        if (takesValue && !hasInline) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)
                return Fail(error, option + " needs a value");
            value = argv[++i];
        }
        // These take their words behind them; --history one or none, --compare one or two.
        const bool takesWords = option == "--history" || option == "--compare";
        if (!takesValue && hasInline && !takesWords) return Fail(error, option + " takes no value");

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
            } else if (value == "jsonl") {
                c.format = ReportFormat::Jsonl;
            } else if (value == "junit") {
                c.format = ReportFormat::Junit;
            } else {
                return Fail(error, "unknown format: \"" + ShownText(value) +
                                       "\" (text, csv, json, jsonl or junit)");
            }
        } else if (option == "--save") {
            c.save = true;
            if (!ExpandSaveName(value, ShortHostName(), UtcDay(), &c.name, error)) return false;
        } else if (option == "--file") {
            if (value.empty()) return Fail(error, "--file needs a value");
            c.file = value;
        } else if (option == "--history-file") {
            if (value.empty()) return Fail(error, "--history-file needs a value");
            c.historyFile = value;
        } else if (option == "--no-history") {
            c.noHistory = true;
        } else if (option == "--history") {
            c.command = Command::History;
            std::vector<std::string> id;
            if (hasInline) id.push_back(value);
            TakeWords(argc, argv, &i, 1, &id);
            if (!id.empty() && id[0].empty()) return Fail(error, "--history: an empty run id");
            if (!id.empty()) c.historyRun = id[0];
        } else if (option == "--host") {
            if (value.empty()) return Fail(error, "--host needs a value");
            c.host = value;
        } else if (option == "--since") {
            if (!ParseSince(value, &c.since, error)) return false;
        } else if (option == "--import") {
            c.command = Command::Import;
            TakeWords(argc, argv, &i, size_t(-1), &c.imports);
            if (c.imports.empty())
                return Fail(error, "--import needs at least one report or result file");
        } else if (option == "--compare") {
            if (hasInline) c.compare.push_back(value);
            TakeWords(argc, argv, &i, 2, &c.compare);
            if (c.compare.empty())
                return Fail(error, "--compare needs a baseline: a JSON report, a run id or last");
            for (const std::string& w : c.compare)
                if (w.empty()) return Fail(error, "--compare: an empty baseline");
        } else if (option == "--threshold") {
            if (!ParseThreshold(value, &c.threshold, error)) return false;
        } else if (option == "--repeat") {
            if (!ParseRepeat(value, &c.repeat, error)) return false;
        } else if (option == "--terminal") {
            if (value == "reference") {
                c.terminal = RunTerminal::Reference;
            } else if (value == "tty") {
                c.terminal = RunTerminal::Controlling;
            } else {
                return Fail(error,
                            "unknown terminal: \"" + ShownText(value) + "\" (reference or tty)");
            }
        }
    }

    // One command at most, and each option only with the commands it serves.
    // --compare is a command of its own, or holds --run against a baseline.
    const char* const Commands[] = {"--help",  "--version", "--run",    "--list",
                                    "--merge", "--history", "--import", "--compare"};
    const bool compareRun = seen("--run") && seen("--compare");
    std::string command;
    for (const std::string& g : given) {
        bool isCommand = false;
        for (const char* k : Commands) isCommand = isCommand || g == k;
        if (compareRun && g == "--compare") isCommand = false;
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
        {"--format", "--run --list --history --compare",
         "--format goes with --run, --list, --history or --compare"},
        {"--save", "--run", "--save goes with --run"},
        {"--terminal", "--run", "--terminal goes with --run"},
        {"--repeat", "--run", "--repeat goes with --run"},
        {"--file", "--run --list --merge", "--file goes with --save, --list or --merge"},
        {"--history-file", "--run --history --import --compare", nullptr},
        {"--no-history", "--run", nullptr},
        {"--host", "--history", "--host goes with --history"},
        {"--since", "--history", "--since goes with --history"},
        {"--threshold", "--run --compare", "--threshold goes with --compare"},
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
    if (c.command == Command::Run && seen("--threshold") && c.compare.empty())
        return Fail(error, "--threshold goes with --compare");
    if (!c.compare.empty() && c.command != Command::Run) c.command = Command::Compare;
    if (c.command == Command::Run && c.compare.size() > 1)
        return Fail(error, "--compare with --run takes one baseline: the run is the other");
    // Each command's report forms.
    struct Forms {
        Command command;
        const char* name;
        std::vector<ReportFormat> formats;
    };
    using F = ReportFormat;
    const Forms forms[] = {
        {Command::Run, "--run", {F::Text, F::Csv, F::Json, F::Jsonl, F::Junit}},
        {Command::List, "--list", {F::Text, F::Csv, F::Json}},
        {Command::History, "--history", {F::Text, F::Csv, F::Json, F::Jsonl}},
        {Command::Compare, "--compare", {F::Text, F::Csv, F::Json, F::Junit}},
    };
    const bool comparing = !c.compare.empty();
    for (const Forms& f : forms) {
        if (f.command != (comparing ? Command::Compare : c.command)) continue;
        bool fits = false;
        for (F format : f.formats) fits = fits || format == c.format;
        if (!fits) {
            static const char* const Names[] = {"text", "csv", "json", "jsonl", "junit"};
            return Fail(error, std::string("--format ") + Names[int(c.format)] +
                                   " does not go with " + f.name);
        }
    }
    if (c.command == Command::History && !c.historyRun.empty() &&
        (seen("--host") || seen("--since")))
        return Fail(error, "--host and --since list runs: they do not go with one run's id");
    *out = c;
    return true;
}

}  // namespace app
