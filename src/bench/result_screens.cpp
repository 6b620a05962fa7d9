#include "bench/result_screens.h"

#include <initializer_list>

#include "app/run_state.h"
#include "bench/sequencer.h"
#include "platform/machine.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace bench {
namespace {

using results::EntryTable;

// The heading and rule texts of the three forms, in code page 437. Row 5 carries the
// tops of the column rules; rows 6 to 23 get the rules from column 39, and row 24 joins
// them to the frame.
// Two-computer form: behind the second name on row 2 and the first name on row 4.
constexpr const char* SecondNameBracket =
    "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
constexpr const char* FirstNameBracket = "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB             \xBA";
constexpr const char* TwoFormHeadingRule =
    "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xD0\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xD0\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4"
    "\xC4\xC4Ratio\xC4\xC4\xC4\xB6";
constexpr const char* TwoFormColumnRules = "\xB3             \xB3             \xB3";
// Index forms: behind a stored entry's name on row 4; row 5 for a stored entry and for
// this computer.
constexpr const char* StoredNameBracket = "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB";
constexpr const char* StoredFormHeadingRule =
    "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xD0\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6";
constexpr const char* CurrentFormHeadingRule =
    "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xB6";
constexpr const char* IndexFormColumnRules = "\xB3            \xB3      \xB3      \xB3      \xB3";
constexpr const char* RuleJoin = "\xCF";

bool TwoComputerForm() { return results::ComparisonActive == 1 && results::CompareTwoEntries == 1; }
bool StoredEntryForm() { return results::ComparisonActive == 1 && results::CompareTwoEntries == 0; }

const char* NameOf(int entry) { return EntryTable.entries[entry].name; }

void AtRow(int column, int row, const char* text) {
    ui::SetCursorPos(column, row);
    ui::PutString(text, uint8_t(ui::ColourScheme.ScreenText));
}

void ColumnRules(const char* rules, std::initializer_list<int> joins) {
    for (int row = 6; row <= 23; ++row) AtRow(39, row, rules);
    for (int column : joins) AtRow(column, 24, RuleJoin);
}

// "%6lu.%02lu" and the unit, or dashes: a value column of the two-computer form.
void TwoFormValue(int column, uint32_t v, bool shown, const char* unit, uint8_t attr) {
    ui::ToColumn(column);
    if (!shown || !HasValue(v))
        ui::PrintAttr(attr, "    --");
    else
        ui::PrintAttr(attr, "%6lu.%02lu%s", (unsigned long)(v / 100), (unsigned long)(v % 100), unit);
}

struct ScreenInfo {
    TestGroup group;  // title and tests come from the catalogue
    const char* topic;
    uint16_t bit;
};

void ShowResults(const ScreenInfo& s, Pause pause) {
    const GroupInfo& group = GroupOf(s.group);
    DrawResultScreen(group.title);
    ui::SetCursorPos(0, 6);
    const bool twoForm = TwoComputerForm();
    const bool measuring = results::ComparisonActive == 0;
    for (TestId t = group.first; t <= group.last; ++t) {
        const uint32_t v = GetScore(t);
        const uint32_t w = twoForm ? EntryTable.entries[results::SecondEntry].scores[t] : 0;
        ShowResultRow(t, v, w, UnitText(TestCatalogue[t].unit));
        // The row shows at once: the next test may take a while.
        if (measuring) platform::ShowScreen(true);
        if (t == 20) ui::NextLine(0);  // an empty row between the two fixed disks
    }
    if (measuring) app::MarkGroupRun(s.bit);
    ui::CurrentHelpTopic = s.topic;
    if (pause == Pause::ForSpace) ui::StatusLinePause();
    ui::CurrentHelpTopic = "";
}

}  // namespace

void FormatIndex(uint32_t value, uint32_t base, uint8_t attr) {
    char text[16];
    ui::PrintAttr(attr, "%s", IndexText(value, base, text));
}

void DrawResultScreen(const char* title) {
    const uint8_t text = uint8_t(ui::ColourScheme.ScreenText);
    ui::PushCursor();
    ui::ClearScreen(text);
    ui::DrawFrame(0, 0, 79, 24, title, text);
    if (TwoComputerForm()) {
        if (EntryTable.count != 0) {
            ui::SetCursorPos(8, 2);
            ui::PrintAttr(text, "%37s%s", NameOf(results::SecondEntry), SecondNameBracket);
        }
        AtRow(60, 3, "\xBA");
        ui::SetCursorPos(8, 4);
        ui::PrintAttr(text, "%30s%s", NameOf(results::FirstEntry), FirstNameBracket);
        AtRow(0, 5, TwoFormHeadingRule);
        ColumnRules(TwoFormColumnRules, {39, 53, 67});
    } else {
        if (StoredEntryForm()) {
            ui::SetCursorPos(8, 4);
            ui::PrintAttr(text, "%30s%s", NameOf(results::FirstEntry), StoredNameBracket);
            AtRow(53, 2, "Index relative to IBM");
            AtRow(53, 3, "PC XT  PS 30  PS 80  PS 70");
            AtRow(53, 4, "8088   80286  80386  80486");
            AtRow(0, 5, StoredFormHeadingRule);
        } else {
            AtRow(41, 2, "Result      Index relative to");
            AtRow(41, 3, "for this    PC XT  PS 30  PS 80  PS 70");
            AtRow(41, 4, "Computer    8088   80286  80386  80486");
            AtRow(0, 5, CurrentFormHeadingRule);
        }
        ColumnRules(IndexFormColumnRules, {39, 52, 59, 66, 73});
    }
    ui::PopCursor();
}

void ShowResultRow(TestId test, uint32_t value, uint32_t second, const char* unit) {
    const int row = ui::GetCursorPos() >> 8;
    const uint8_t attr = uint8_t(row % 2 == 0 ? ui::ColourScheme.TableRowBright
                                              : ui::ColourScheme.TableRowDim);
    const TestInfo& info = TestCatalogue[test];
    ui::ToColumn(2);
    ui::PrintAttr(attr, "%-36s", info.name);
    if (TwoComputerForm()) {
        const bool entries = EntryTable.count != 0;
        TwoFormValue(40, value, true, unit, attr);
        TwoFormValue(54, second, entries, unit, attr);
        ui::ToColumn(70);
        if (value != 0 && second != 0 && entries)
            FormatIndex(value, second, attr);
        else
            ui::PrintAttr(attr, "    --");
    } else if (!HasValue(value)) {
        ui::ToColumn(40);
        ui::PrintAttr(attr, "     --");
        for (int column : {53, 60, 67, 74}) {
            ui::ToColumn(column);
            ui::PrintAttr(attr, "  --");
        }
    } else {
        ui::ToColumn(40);
        ui::PrintAttr(attr, "%5lu.%02lu%s", (unsigned long)(value / 100), (unsigned long)(value % 100),
                      unit);
        const int columns[IndexPcCount] = {53, 60, 67, 74};
        for (int k = 0; k < IndexPcCount; ++k) {
            ui::ToColumn(columns[k]);
            FormatIndex(value, info.reference[k], attr);
        }
    }
    // Straight to the next row, also when a wide index ran past the last column.
    ui::SetCursorPos(0, row + 1);
}

void ShowProcessorMemoryResults(Pause pause) {
    ShowResults({TestGroup::ProcessorMemory, "PROC AND MEM", app::GroupProcessorMemory}, pause);
}

void ShowFixedDiskResults(Pause pause) {
    ShowResults({TestGroup::FixedDisk, "FIXED DISK", app::GroupFixedDisk}, pause);
}

void ShowBiosDosResults(Pause pause) {
    ShowResults({TestGroup::BiosDos, "BIOS AND DOS", app::GroupBiosDos}, pause);
}

void RunAllBenchmarks() {
    ShowProcessorMemoryResults(Pause::None);
    ShowFixedDiskResults(Pause::None);
    ShowBiosDosResults(Pause::None);
}

}  // namespace bench
