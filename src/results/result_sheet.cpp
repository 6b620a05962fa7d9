#include "results/result_sheet.h"

#include <cstdio>
#include <cstring>

#include "core/catalogue.h"
#include "platform/chips/fixed_disk.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_streams.h"
#include "results/entry_picker.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "ui/box_chars.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

namespace box = ui::box;
using platform::dos::Stream;
using platform::dos::StreamPrintf;

// The sheet's units are two characters wide: the screen's unit text without its blank.
const char* SheetUnit(int t) { return core::UnitText(core::TestCatalogue[t].unit) + 1; }

bool IsPlaceholder(const EntryTable& table, uint16_t entry) {
    return entry < table.count &&
           std::strncmp(table.entries[entry].name, PlaceholderName, NameBytes) == 0;
}

constexpr auto DoubleTop =
    box::Text(" ", box::TopLeft, box::Repeat<75>(box::Horizontal), box::TopRight, "\n");
constexpr auto DoubleEmpty = box::Text(" ", box::Vertical, "%75s", box::Vertical, "\n");
constexpr auto TitleLine =
    box::Text(" ", box::Vertical,
              "              ZEMTOVA V 1.3 BENCHMARK RESULT SHEET                         ",
              box::Vertical, "\n");
constexpr auto DoubleBottom =
    box::Text(" ", box::BottomLeft, box::Repeat<75>(box::Horizontal), box::BottomRight, "\n");
constexpr auto TableTop =
    box::Text(" ", box::SingleTopLeft, box::Repeat<75>(box::RuleLine), box::SingleTopRight, "\n");

// The layout of two computers side by side, and of one against the index PCs.
struct Layout {
    // Some of these are formats and some plain text, and the two layouts differ in which:
    // heading[0] takes a name in TwoComputers and nothing in AgainstIndexPcs, and heading[5] takes
    // three strings in one and one in the other. A change to a placeholder here needs the same
    // change in the calls of GraphicsSheet.
    const char* heading[6];
    // Goes between two groups; its crossings have to stand under the column rules of the rows, as
    // do the joins in `bottom`.
    const char* separator;
    // This and biosHeading are formats filled with empty strings, whose widths make up the
    // columns. The first one completes the name column: in TwoComputers 22 characters of text and
    // %14s give 36, and the BIOS text's 24 with %12s give 36 as well.
    const char* diskHeading;
    const char* biosHeading;
    const char* bottom;
};

// Two computers side by side: the second name on the first line, the first on the third,
// with the stems of their brackets down to the rule above the values.
constexpr auto SecondNameLine =
    box::Text(" ", box::ColumnLine, " %30s", box::TitleClose, box::Repeat<27>(box::Horizontal),
              box::TopRight, "               ", box::ColumnLine, "\n");
constexpr auto SecondNameStem =
    box::Text(" ", box::ColumnLine, "                                                           ",
              box::Vertical, "               ", box::ColumnLine, "\n");
constexpr auto FirstNameLine = box::Text(
    " ", box::ColumnLine, " %30s", box::TitleClose, box::Repeat<12>(box::Horizontal), box::TopRight,
    "              ", box::Vertical, "               ", box::ColumnLine, "\n");
constexpr auto NameStems =
    box::Text(" ", box::ColumnLine, "                                            ", box::Vertical,
              "              ", box::Vertical, "               ", box::ColumnLine, "\n");
constexpr auto TwoHeadingRule = box::Text(
    " ", box::SingleRuleLeft, box::Repeat<36>(box::RuleLine), box::Tick,
    box::Repeat<7>(box::RuleLine), box::TickUpDouble, box::Repeat<6>(box::RuleLine), box::Tick,
    box::Repeat<7>(box::RuleLine), box::TickUpDouble, box::Repeat<6>(box::RuleLine), box::Tick,
    box::SingleRuleRight, "Ratio", box::SingleRuleLeft, box::RuleLine, box::SingleRuleRight, "\n");
constexpr auto TwoProcessorHeading =
    box::Text(" ", box::ColumnLine, " PROCESSOR AND MEMORY BENCHMARKS    ", box::ColumnLine, "%14s",
              box::ColumnLine, "%14s", box::ColumnLine, "%8s", box::ColumnLine, "\n");
constexpr auto TwoSeparator =
    box::Text(" ", box::SingleRuleLeft, box::Repeat<36>(box::RuleLine), box::Crossing,
              box::Repeat<14>(box::RuleLine), box::Crossing, box::Repeat<14>(box::RuleLine),
              box::Crossing, box::Repeat<8>(box::RuleLine), box::SingleRuleRight, "\n");
constexpr auto TwoDiskHeading =
    box::Text(" ", box::ColumnLine, " FIXED DISK BENCHMARKS%14s", box::ColumnLine, "%14s",
              box::ColumnLine, "%14s", box::ColumnLine, "%8s", box::ColumnLine, "\n");
constexpr auto TwoBiosHeading =
    box::Text(" ", box::ColumnLine, " BIOS AND DOS BENCHMARKS%12s", box::ColumnLine, "%14s",
              box::ColumnLine, "%14s", box::ColumnLine, "%8s", box::ColumnLine, "\n");
constexpr auto TwoBottom =
    box::Text(" ", box::SingleBottomLeft, box::Repeat<36>(box::RuleLine), box::TickUp,
              box::Repeat<14>(box::RuleLine), box::TickUp, box::Repeat<14>(box::RuleLine),
              box::TickUp, box::Repeat<8>(box::RuleLine), box::SingleBottomRight, "\n");
// One computer against the index PCs.
constexpr auto IndexTitleLine =
    box::Text(" ", box::ColumnLine,
              "                                                 Index relative to IBM     ",
              box::ColumnLine, "\n");
constexpr auto IndexBlankLine =
    box::Text(" ", box::ColumnLine,
              "                                                                           ",
              box::ColumnLine, "\n");
constexpr auto StoredNameLine =
    box::Text(" ", box::ColumnLine, " %30s", box::TitleClose, box::Repeat<9>(box::Horizontal),
              box::TopRight, "       PC XT  PS 30  PS 80  PS 70", box::ColumnLine, "\n");
constexpr auto StoredNameStem =
    box::Text(" ", box::ColumnLine, "                                         ", box::Vertical,
              "       8088   80286  80386  80486", box::ColumnLine, "\n");
constexpr auto IndexHeadingRule =
    box::Text(" ", box::SingleRuleLeft, box::Repeat<35>(box::RuleLine), box::Tick,
              box::Repeat<5>(box::RuleLine), box::TickUpDouble, box::Repeat<6>(box::RuleLine),
              box::Tick, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine),
              box::Tick, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<5>(box::RuleLine),
              box::SingleRuleRight, "\n");
constexpr auto IndexProcessorHeading =
    box::Text(" ", box::ColumnLine, " PROCESSOR AND MEMORY BENCHMARKS   ", box::ColumnLine, "%12s",
              box::ColumnLine, "      ", box::ColumnLine, "      ", box::ColumnLine, "      ",
              box::ColumnLine, "     ", box::ColumnLine, "\n");
constexpr auto IndexSeparator = box::Text(
    " ", box::SingleRuleLeft, box::Repeat<35>(box::RuleLine), box::Crossing,
    box::Repeat<12>(box::RuleLine), box::Crossing, box::Repeat<6>(box::RuleLine), box::Crossing,
    box::Repeat<6>(box::RuleLine), box::Crossing, box::Repeat<6>(box::RuleLine), box::Crossing,
    box::Repeat<5>(box::RuleLine), box::SingleRuleRight, "\n");
constexpr auto IndexDiskHeading =
    box::Text(" ", box::ColumnLine, " FIXED DISK BENCHMARKS%13s", box::ColumnLine, "%12s",
              box::ColumnLine, "      ", box::ColumnLine, "      ", box::ColumnLine, "      ",
              box::ColumnLine, "     ", box::ColumnLine, "\n");
constexpr auto IndexBiosHeading =
    box::Text(" ", box::ColumnLine, " BIOS AND DOS BENCHMARKS%11s", box::ColumnLine, "%12s",
              box::ColumnLine, "      ", box::ColumnLine, "      ", box::ColumnLine, "      ",
              box::ColumnLine, "     ", box::ColumnLine, "\n");
constexpr auto IndexBottom = box::Text(
    " ", box::SingleBottomLeft, box::Repeat<35>(box::RuleLine), box::TickUp,
    box::Repeat<12>(box::RuleLine), box::TickUp, box::Repeat<6>(box::RuleLine), box::TickUp,
    box::Repeat<6>(box::RuleLine), box::TickUp, box::Repeat<6>(box::RuleLine), box::TickUp,
    box::Repeat<5>(box::RuleLine), box::SingleBottomRight, "\n");

const Layout TwoComputers = {
    {SecondNameLine, SecondNameStem, FirstNameLine, NameStems, TwoHeadingRule, TwoProcessorHeading},
    TwoSeparator,
    TwoDiskHeading,
    TwoBiosHeading,
    TwoBottom,
};

const Layout AgainstIndexPcs = {
    {IndexTitleLine, IndexBlankLine, StoredNameLine, StoredNameStem, IndexHeadingRule,
     IndexProcessorHeading},
    IndexSeparator,
    IndexDiskHeading,
    IndexBiosHeading,
    IndexBottom,
};

// A row's cells.
constexpr auto NoValueCell = box::Text("    --       ", box::ColumnLine, " ");
constexpr auto ValueCellFormat = box::Text("%6lu.%02lu %2s ", box::ColumnLine, " ");
constexpr auto TwoNameCell = box::Text(" ", box::ColumnLine, " %-34s ", box::ColumnLine, " ");
constexpr auto RatioCell = box::Text("%5lu  ", box::ColumnLine, "\n");
constexpr auto NoRatioCell = box::Text("   --  ", box::ColumnLine, "\n");
constexpr auto IndexNameCell = box::Text(" ", box::ColumnLine, " %-33s ", box::ColumnLine);
constexpr auto NoIndexCells =
    box::Text("     --     ", box::ColumnLine, "   -- ", box::ColumnLine, "   -- ", box::ColumnLine,
              "   -- ", box::ColumnLine, "   --", box::ColumnLine, "\n");
constexpr auto IndexValueCell = box::Text("%5lu.%02lu %s ", box::ColumnLine, " ");
constexpr auto IndexCellEnd = box::Text(box::ColumnLine, " ");
constexpr auto NarrowIndexCellEnd = box::Text(box::ColumnLine);
constexpr auto LastIndexCellEnd = box::Text(box::ColumnLine, "\n");

void ValueCell(Stream* s, uint32_t v, const char* unit) {
    if (!core::HasValue(v)) {
        StreamPrintf(s, "%s", NoValueCell.c_str());
    } else {
        StreamPrintf(s, ValueCellFormat, (unsigned long)(v / 100), (unsigned long)(v % 100), unit);
    }
}

void TwoComputerRow(Stream* s, int t, uint32_t a, uint32_t b) {
    StreamPrintf(s, TwoNameCell, core::TestCatalogue[t].name);
    ValueCell(s, a, SheetUnit(t));
    ValueCell(s, b, SheetUnit(t));
    // The ratio, second x 100 / first, is the index with the second computer as reference.
    uint32_t ratio = 0;
    if (core::IndexOf(a, b, &ratio)) {
        StreamPrintf(s, RatioCell, (unsigned long)ratio);
    } else {
        StreamPrintf(s, "%s", NoRatioCell.c_str());
    }
}

// The index as the result screens show it, five characters wide.
void IndexCell(Stream* s, uint32_t v, uint32_t r) {
    char text[16];
    // The width pads a short text but does not cut a long one, so an index of more than five
    // characters moves the rules after it.
    StreamPrintf(s, "%-5s", core::IndexText(v, r, text));
}

void IndexPcRow(Stream* s, int t, uint32_t v) {
    const core::TestInfo& test = core::TestCatalogue[t];
    StreamPrintf(s, IndexNameCell, test.name);
    if (!core::HasValue(v)) {
        StreamPrintf(s, "%s", NoIndexCells.c_str());
        return;
    }
    StreamPrintf(s, IndexValueCell, (unsigned long)(v / 100), (unsigned long)(v % 100),
                 SheetUnit(t));
    static const char* const After[core::IndexPcCount] = {IndexCellEnd, IndexCellEnd,
                                                          NarrowIndexCellEnd, LastIndexCellEnd};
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

    StreamPrintf(s, "%s", DoubleTop.c_str());
    StreamPrintf(s, DoubleEmpty, "");
    StreamPrintf(s, "%s", TitleLine.c_str());
    StreamPrintf(s, DoubleEmpty, "");
    StreamPrintf(s, "%s", DoubleBottom.c_str());
    StreamPrintf(s, "%s", TableTop.c_str());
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

// Plain lines without a frame or code page 437 characters from this function, for one computer
// only: the mode and the second entry play no part. Scores are printed as stored, so 0 comes out
// as 0.00 and not as dashes.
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

bool IsFixedDisk(const char* name) {
    for (int i = 0; i < platform::disk::Count(); ++i)
        if (platform::dos::SameFile(name, platform::disk::HostPathOf(i).c_str())) return true;
    return false;
}

}  // namespace

void PrintResultSheet(const EntryTable& table, const char* outputDevice, SheetStyle style,
                      ComparisonMode mode, uint16_t first, uint16_t second) {
    if (first >= table.count) return;
    if (second >= table.count) second = first;
    // The sheet never goes over a file the program keeps (the result file, its companion,
    // their backups, the versions kept aside): that would destroy saved entries or their
    // precise values in one keystroke. Nor over the help files the program reads, nor
    // over the terminal the program draws on, nor over a fixed disk the tests read (the
    // test image, or a whole disk as root).
    const bool ownFile = platform::dos::SameFile(outputDevice, ResultFile) ||
                         IsSaveFile(outputDevice) || ui::IsHelpFile(outputDevice) ||
                         platform::dos::IsProgramTerminal(outputDevice) ||
                         IsFixedDisk(outputDevice);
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
    ui::OpenWindow(LineInputWindow(LineInputKind::OutputDevice),
                   "Where Should Information Be Printed", uint8_t(ui::ColourScheme.WindowFrame));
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
