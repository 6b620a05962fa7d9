#include "results/result_sheet.h"

#include <cstdio>
#include <cstring>

#include "core/catalogue.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_streams.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

using platform::dos::Stream;
using platform::dos::StreamPrintf;

// The sheet's units are two characters wide: the screen's unit text without its blank.
const char* SheetUnit(int t) { return core::UnitText(core::TestCatalogue[t].unit) + 1; }

bool IsPlaceholder(const EntryTable& table, uint16_t entry) {
    return entry < table.count &&
           std::strncmp(table.entries[entry].name, PlaceholderName, NameBytes) == 0;
}

constexpr const char* DoubleTop =
    " \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD"
    "\xBB\n";
constexpr const char* DoubleEmpty = " \xBA%75s\xBA\n";
constexpr const char* TitleLine =
    " \xBA              ZEMTOVA V 1.3 BENCHMARK RESULT SHEET                         \xBA\n";
constexpr const char* DoubleBottom =
    " \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD"
    "\xBC\n";
constexpr const char* TableTop =
    " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4"
    "\xBF\n";

// The layout of two computers side by side, and of one against the index PCs.
struct Layout {
    const char* heading[6];
    const char* separator;
    const char* diskHeading;
    const char* biosHeading;
    const char* bottom;
};

const Layout TwoComputers = {
    {
        " \xB3 %30s\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB               \xB3\n",
        " \xB3                                                           \xBA               \xB3\n",
        " \xB3 %30s\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB              \xBA"
        "               \xB3\n",
        " \xB3                                            \xBA              \xBA               "
        "\xB3\n",
        " \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
        "\xC4"
        "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
        "\xD0"
        "\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD0\xC4\xC4\xC4\xC4\xC4\xC4\xC2"
        "\xB4"
        "Ratio\xC3\xC4\xB4\n",
        " \xB3 PROCESSOR AND MEMORY BENCHMARKS    \xB3%14s\xB3%14s\xB3%8s\xB3\n",
    },
    " \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xB4\n",
    " \xB3 FIXED DISK BENCHMARKS%14s\xB3%14s\xB3%14s\xB3%8s\xB3\n",
    " \xB3 BIOS AND DOS BENCHMARKS%12s\xB3%14s\xB3%14s\xB3%8s\xB3\n",
    " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xD9\n",
};

const Layout AgainstIndexPcs = {
    {
        " \xB3                                                 Index relative to IBM     \xB3\n",
        " \xB3                                                                           \xB3\n",
        " \xB3 %30s\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB       PC XT  PS 30  PS 80  PS "
        "70\xB3\n",
        " \xB3                                         \xBA       8088   80286  80386  80486\xB3\n",
        " \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
        "\xC4"
        "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xD0\xC4\xC4"
        "\xC4"
        "\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4"
        "\xC4"
        "\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB4\n",
        " \xB3 PROCESSOR AND MEMORY BENCHMARKS   \xB3%12s\xB3      \xB3      \xB3      \xB3     "
        "\xB3\n",
    },
    " \xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC5"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xB4\n",
    " \xB3 FIXED DISK BENCHMARKS%13s\xB3%12s\xB3      \xB3      \xB3      \xB3     \xB3\n",
    " \xB3 BIOS AND DOS BENCHMARKS%11s\xB3%12s\xB3      \xB3      \xB3      \xB3     \xB3\n",
    " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4"
    "\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC1"
    "\xC4"
    "\xC4\xC4\xC4\xC4\xD9\n",
};

void ValueCell(Stream* s, uint32_t v, const char* unit) {
    if (!core::HasValue(v)) {
        StreamPrintf(s, "    --       \xB3 ");
    } else {
        StreamPrintf(s, "%6lu.%02lu %2s \xB3 ", (unsigned long)(v / 100), (unsigned long)(v % 100),
                     unit);
    }
}

void TwoComputerRow(Stream* s, int t, uint32_t a, uint32_t b) {
    StreamPrintf(s, " \xB3 %-34s \xB3 ", core::TestCatalogue[t].name);
    ValueCell(s, a, SheetUnit(t));
    ValueCell(s, b, SheetUnit(t));
    // The ratio, second x 100 / first, is the index with the second computer as reference.
    uint32_t ratio = 0;
    if (core::IndexOf(a, b, &ratio)) {
        StreamPrintf(s, "%5lu  \xB3\n", (unsigned long)ratio);
    } else {
        StreamPrintf(s, "   --  \xB3\n");
    }
}

// The index as the result screens show it, five characters wide.
void IndexCell(Stream* s, uint32_t v, uint32_t r) {
    char text[16];
    StreamPrintf(s, "%-5s", core::IndexText(v, r, text));
}

void IndexPcRow(Stream* s, int t, uint32_t v) {
    const core::TestInfo& test = core::TestCatalogue[t];
    StreamPrintf(s, " \xB3 %-33s \xB3", test.name);
    if (!core::HasValue(v)) {
        StreamPrintf(s, "     --     \xB3   -- \xB3   -- \xB3   -- \xB3   --\xB3\n");
        return;
    }
    StreamPrintf(s, "%5lu.%02lu %s \xB3 ", (unsigned long)(v / 100), (unsigned long)(v % 100),
                 SheetUnit(t));
    static const char* const After[core::IndexPcCount] = {"\xB3 ", "\xB3 ", "\xB3", "\xB3\n"};
    for (int pc = 0; pc < core::IndexPcCount; ++pc) {
        IndexCell(s, v, test.reference[pc]);
        StreamPrintf(s, "%s", After[pc]);
    }
}

void GraphicsSheet(Stream* s, bool two, const ResultEntry& first, const ResultEntry& second) {
    const Layout& l = two ? TwoComputers : AgainstIndexPcs;
    char firstName[31], secondName[31];
    EntryName(first, firstName);
    EntryName(second, secondName);

    StreamPrintf(s, "%s", DoubleTop);
    StreamPrintf(s, DoubleEmpty, "");
    StreamPrintf(s, "%s", TitleLine);
    StreamPrintf(s, DoubleEmpty, "");
    StreamPrintf(s, "%s", DoubleBottom);
    StreamPrintf(s, "%s", TableTop);
    if (two) {
        StreamPrintf(s, l.heading[0], secondName);
        StreamPrintf(s, "%s", l.heading[1]);
        StreamPrintf(s, l.heading[2], firstName);
        StreamPrintf(s, "%s", l.heading[3]);
        StreamPrintf(s, "%s", l.heading[4]);
        StreamPrintf(s, l.heading[5], "", "", "");
    } else {
        StreamPrintf(s, "%s", l.heading[0]);
        StreamPrintf(s, "%s", l.heading[1]);
        StreamPrintf(s, l.heading[2], firstName);
        StreamPrintf(s, "%s", l.heading[3]);
        StreamPrintf(s, "%s", l.heading[4]);
        StreamPrintf(s, l.heading[5], "");
    }
    auto rows = [&](core::TestGroup group) {
        const core::GroupInfo& g = core::GroupOf(group);
        for (int t = g.first; t <= g.last; ++t) {
            if (two) {
                TwoComputerRow(s, t, first.scores[t], second.scores[t]);
            } else {
                IndexPcRow(s, t, first.scores[t]);
            }
        }
    };
    rows(core::TestGroup::ProcessorMemory);
    StreamPrintf(s, "%s", l.separator);
    if (two) {
        StreamPrintf(s, l.diskHeading, "", "", "", "");
    } else {
        StreamPrintf(s, l.diskHeading, "", "");
    }
    rows(core::TestGroup::FixedDisk);
    StreamPrintf(s, "%s", l.separator);
    if (two) {
        StreamPrintf(s, l.biosHeading, "", "", "", "");
    } else {
        StreamPrintf(s, l.biosHeading, "", "");
    }
    rows(core::TestGroup::BiosDos);
    StreamPrintf(s, "%s", l.bottom);
}

void AsciiSheet(Stream* s, const ResultEntry& first) {
    char name[31];
    StreamPrintf(s, "ZEMTOVA V 1.3 BENCHMARK RESULT SHEET\n");
    StreamPrintf(s, "====================================\n\n");
    StreamPrintf(s, "COMPUTER: %s\n\nMEMORY AND PROCESSOR BENCHMARKS\n", EntryName(first, name));
    auto rows = [&](core::TestGroup group) {
        const core::GroupInfo& g = core::GroupOf(group);
        for (int t = g.first; t <= g.last; ++t) {
            const uint32_t v = first.scores[t];
            StreamPrintf(s, "%s: %lu.%02lu %2s\n", core::TestCatalogue[t].name,
                         (unsigned long)(v / 100), (unsigned long)(v % 100), SheetUnit(t));
        }
    };
    rows(core::TestGroup::ProcessorMemory);
    StreamPrintf(s, "\nFIXED DISK BENCHMARKS\n");
    rows(core::TestGroup::FixedDisk);
    StreamPrintf(s, "\nDOS AND BIOS BENCHMARKS\n");
    rows(core::TestGroup::BiosDos);
}

}  // namespace

void PrintResultSheet(const EntryTable& table, const char* outputDevice, SheetStyle style,
                      ComparisonMode mode, uint16_t first, uint16_t second) {
    if (first >= table.count) return;
    if (second >= table.count) second = first;
    // The sheet never goes over a file the program keeps (the result file, its companion,
    // their backups, the versions kept aside): that would destroy saved entries or their
    // precise values in one keystroke. Nor over the help files the program reads, nor
    // over the terminal the program draws on.
    const bool ownFile = platform::dos::SameFile(outputDevice, ResultFile) ||
                         IsSaveFile(outputDevice) || ui::IsHelpFile(outputDevice) ||
                         platform::dos::IsProgramTerminal(outputDevice);
    Stream* s = ownFile ? nullptr : platform::dos::OpenStream(outputDevice, "wt");
    if (!s && !ownFile) s = platform::dos::OpenStream(outputDevice, "w+t");
    if (!s) {
        ui::MessageBox(15, 12, "Error Opening Output Device!");
        return;
    }
    if (style == SheetAscii) {
        AsciiSheet(s, table.entries[first]);
    } else {
        GraphicsSheet(s, mode == ComparisonMode::TwoEntries, table.entries[first],
                      table.entries[second]);
    }
    StreamPrintf(s, "\f");
    // A full disk or a printer that refused the job must not read as printed.
    const bool written = platform::dos::CloseStream(s) == 0;
    const ui::ScopedHelpTopic noTopic("");  // the messages after printing have no page
    if (written) {
        ui::MessageBox(20, 14, "Results Are Printed.");
    } else {
        ui::MessageBox(15, 12, "Error Writing To Output Device!");
    }
}

void AskOutputDevice(ResultChoices& choices) {
    ui::OpenWindow(15, 10, 73, 15, "Where Should Information Be Printed",
                   uint8_t(ui::ColourScheme.WindowFrame));
    ui::PushCursor();
    const uint8_t text = uint8_t(ui::ColourScheme.WindowText);
    ui::SetCursorPos(17, 11);
    ui::PutString("Select destination device for the printable sheet.", text);
    ui::SetCursorPos(17, 12);
    ui::PutString("A filename can be specified. Existing files will be", text);
    ui::SetCursorPos(17, 13);
    ui::PutString("written over. Choose \"PRN\" for output to printer.", text);
    char edited[OutputDeviceLength + 1];
    std::memcpy(edited, choices.outputDevice, sizeof edited);
    LineInput(LineInputKind::OutputDevice, edited);
    edited[OutputDeviceLength] = 0;
    std::memcpy(choices.outputDevice, edited, sizeof edited);
    ui::PopCursor();
}

void PrintChoices(EntryTable& table, ResultChoices& choices, ComparisonMode mode, uint16_t first,
                  uint16_t second) {
    // The sheet never shows the placeholder of this run's entry: it gets its name first.
    // (An entry of the file saved under the placeholder is printed as it stands.)
    const auto waitsForName = [&](uint16_t e) {
        return IsPlaceholder(table, e) && IsThisRunEntry(table, e);
    };
    if (table.thisComputerAdded &&
        (waitsForName(first) || (mode == ComparisonMode::TwoEntries && waitsForName(second))))
        AskComputerName(table);
    int item = 1;
    for (;;) {
        char deviceItem[64];
        std::snprintf(deviceItem, sizeof deviceItem, "Output Device - %-.42s",
                      choices.outputDevice);
        const char* const texts[] = {"Select Output Menu", "Print Standard With Graphics",
                                     "Print With ASCII Only", deviceItem};
        int choice;
        {
            const ui::ScopedHelpTopic topic("PRINT CHOICES");
            choice = ui::MenuSelect(texts, 3, item, 10, 14);
        }
        if (choice == 0) break;
        item = choice;
        if (choice == 1)
            PrintResultSheet(table, choices.outputDevice, SheetGraphics, mode, first, second);
        if (choice == 2)
            PrintResultSheet(table, choices.outputDevice, SheetAscii, mode, first, second);
        if (choice == 3) AskOutputDevice(choices);
    }
}

}  // namespace results
