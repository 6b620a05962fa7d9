#include "results/entry_picker.h"

#include <cstdio>
#include <cstring>

#include "core/cpu_ident.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

namespace box = ui::box;

constexpr int ListColumn = 9;
constexpr int FirstListRow = 8;
constexpr int ListRows = 11;
// Counted from 0 within the list: row r shows entry centre + r - MiddleRow. DrawEntryList draws 2
// * MiddleRow + 1 rows, which must stay equal to ListRows.
constexpr int MiddleRow = 5;
constexpr int BarWidth = 57;  // PaintMenuRow covers columns 10..65

constexpr auto TopBorder =
    box::Text(box::SingleTopLeft, box::RuleLine, "Computer Name", box::Repeat<18>(box::RuleLine),
              box::Tick, box::RuleLine, "CPU", box::Repeat<3>(box::RuleLine), box::Tick,
              box::RuleLine, "CoCPU", box::RuleLine, box::Tick, box::RuleLine, "ID",
              box::Repeat<4>(box::RuleLine), box::SingleTopRight);
constexpr auto TopBorderImport = box::Text(
    box::SingleTopLeft, box::RuleLine, "Computer Name", box::Repeat<18>(box::RuleLine), box::Tick,
    box::RuleLine, "CPU", box::Repeat<3>(box::RuleLine), box::Tick, box::RuleLine, "CoCPU",
    box::RuleLine, box::Tick, box::RuleLine, "IMPORT", box::SingleTopRight);
constexpr auto BottomBorder =
    box::Text(box::SingleBottomLeft, box::Repeat<32>(box::RuleLine), box::TickUp,
              box::Repeat<7>(box::RuleLine), box::TickUp, box::Repeat<7>(box::RuleLine),
              box::TickUp, box::Repeat<7>(box::RuleLine), box::SingleBottomRight);
// A row of the list: an entry's name, CPU, CoCPU and ID (or IMPORT), or no entry.
constexpr auto ListRow =
    box::Text(box::ColumnLine, " %-30s ", box::ColumnLine, " %5s ", box::ColumnLine, " %5s ",
              box::ColumnLine, " %5s ", box::ColumnLine);
constexpr auto EmptyListRow =
    box::Text(box::ColumnLine, " %30s ", box::ColumnLine, "       ", box::ColumnLine, "       ",
              box::ColumnLine, "       ", box::ColumnLine);
constexpr const char* KeyHint = "Use \x18 \x19 \x1A \x1B ESC ENTER";
constexpr const char* KeyHintImport = "Use \x18 \x19 \x1A \x1B ESC ENTER SPACE";

uint8_t TextColour() { return uint8_t(ui::ColourScheme.WindowText); }

// The help page of each mode's list.
const char* TopicOf(PickerMode mode) {
    switch (mode) {
        case PickBrowse: return "BROWSE ENTRIES";
        case PickFirst:
        case PickSecond: return "COMPARE ENTRIES SELECT";
        case PickRename: return "CHANGE NAME SELECT";
        case PickDelete: return "DELETE SELECT";
        case PickImport: return "IMPORT DATA";
    }
    return "";
}
uint8_t FrameColour() { return uint8_t(ui::ColourScheme.WindowFrame); }

}  // namespace

// The stored name may fill its field without a terminator, so `buffer` needs one byte more than
// the field.
const char* EntryName(const ResultEntry& e, char* buffer) {
    size_t n = strnlen(e.name, sizeof e.name);
    std::memcpy(buffer, e.name, n);
    buffer[n] = 0;
    return buffer;
}

// Codes come from stored entries, so one beyond the name table gets a placeholder instead of an
// out-of-range read.
const char* ProcessorLabel(uint16_t code) {
    return code < core::ProcessorTypeCount ? core::ProcessorNames[code] : "-?-";
}

const char* CoprocessorLabel(uint16_t code) {
    return code < core::CoprocessorTypeCount ? core::CoprocessorNames[code] : "-?-";
}

const char* ModelLabel(uint16_t modelByte) {
    switch (modelByte) {
        case 0xFF: return "PC";
        case 0xFE: return "PC XT";
        case 0xFD: return "PC jr";
        case 0xFC: return "PC AT";
        case 0xFB: return "PC XT";
        case 0xFA: return "PS 30";
        case 0xF9: return "Cnvrt";
        case 0xF8: return "PS 70";
        default: return "-?-";
    }
}

void DrawEntryList(const EntryTable& table, int centre, PickerMode mode, const ImportMarks* marks) {
    ui::PushCursor();
    ui::SetCursorPos(ListColumn, FirstListRow);
    for (int i = centre - MiddleRow; i <= centre + MiddleRow; ++i) {
        char line[96];
        if (i < 0 || i >= table.count) {
            std::snprintf(line, sizeof line, EmptyListRow, "");
        } else {
            const ResultEntry& e = table.entries[i];
            char name[31];
            const char* last = mode == PickImport ? (marks && (*marks)[i] ? " YES " : "  NO ")
                                                  : ModelLabel(e.modelByte);
            std::snprintf(line, sizeof line, ListRow, EntryName(e, name),
                          ProcessorLabel(e.processorType), CoprocessorLabel(e.coprocessorType),
                          last);
        }
        ui::ToColumn(ListColumn);
        ui::PutString(line, TextColour());
        ui::NextLine(ListColumn);
    }
    ui::PopCursor();
}

bool PickEntry(EntryTable& table, PickerMode mode, ImportMarks* marks) {
    const ui::ScopedHelpTopic topic(TopicOf(mode));
    ui::PushCursor();
    const int count = table.count;
    const int selected = table.selectedEntry;
    int start = selected < count ? selected : count - 1;
    if (start < 0) start = 0;

    if (mode == PickSecond) {
        char name[31] = "";
        if (selected < count) EntryName(table.entries[selected], name);
        ui::SetCursorPos(ListColumn, 6);
        ui::PrintAttr(FrameColour(), "COMPUTER SELECTED FIRST IS \"%s\".", name);
    } else if (mode == PickImport) {
        ui::SetCursorPos(ListColumn, 6);
        ui::PutString("USE SPACE BAR TO SELECT AND UNSELECT ENTRIES FOR IMPORT", FrameColour());
    }
    ui::SetCursorPos(ListColumn, 7);
    ui::PutString(mode == PickImport ? TopBorderImport : TopBorder, TextColour());
    ui::SetCursorPos(ListColumn, 19);
    ui::PutString(BottomBorder, TextColour());
    ui::SetCursorPos(ListColumn + 1, 20);
    ui::PutString(mode == PickImport ? KeyHintImport : KeyHint, FrameColour());

    int centre = start;
    int bar = MiddleRow;
    DrawEntryList(table, centre, mode, marks);
    bool chosen = false;
    for (;;) {
        ui::PaintMenuRow(bar, ListColumn, FirstListRow - 1, BarWidth,
                         ui::Inverse(ui::ColourScheme.WindowText));
        ui::KeyCode k = ui::GetKey();
        ui::PaintMenuRow(bar, ListColumn, FirstListRow - 1, BarWidth, TextColour());
        const uint8_t s = ui::ScanOf(k);
        if (s == ui::scan::Esc) {
            chosen = false;
            break;
        }
        if (s == ui::scan::Enter) {
            chosen = true;
            break;
        }
        if (s == ui::scan::Space) {
            const int under = centre + bar - MiddleRow;
            if (mode == PickImport && marks && under >= 0 && under < count) {
                (*marks)[under] = !(*marks)[under];
                DrawEntryList(table, centre, mode, marks);
            }
        } else if (s == ui::scan::Up) {
            --bar;
        } else if (s == ui::scan::Down) {
            ++bar;
        } else if (s == ui::scan::PgUp) {
            centre -= 10;
            if (centre + bar - MiddleRow < 0) centre = MiddleRow - bar;
            DrawEntryList(table, centre, mode, marks);
        } else if (s == ui::scan::PgDn) {
            centre += 10;
            if (centre + bar - MiddleRow >= count) centre = count + MiddleRow - 1 - bar;
            DrawEntryList(table, centre, mode, marks);
        }
        // The bar never leaves the entries, and rests on rows 1 to 9: at the edges the
        // list scrolls under it instead.
        if (centre + bar - MiddleRow < 0) ++bar;
        if (centre + bar - MiddleRow >= count) --bar;
        if (bar == 0) {
            --centre;
            DrawEntryList(table, centre, mode, marks);
            ++bar;
        }
        if (bar == ListRows - 1) {
            ++centre;
            DrawEntryList(table, centre, mode, marks);
            --bar;
        }
    }
    if (chosen && count > 0) SelectEntry(table, centre + bar - MiddleRow);
    ui::CloseWindow(ListWindow);
    ui::PopCursor();
    return chosen;
}

}  // namespace results
