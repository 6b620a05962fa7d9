#include "bench/result_screens.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "bench/result_texts.h"
#include "bench/sequencer.h"
#include "platform/fixed_disk.h"
#include "platform/machine.h"
#include "results/comparison.h"
#include "results/entry_table.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace bench {

ResultForm ShownForm = ResultForm::Classic;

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

// Columns of a row. The number of a value column is 8 characters in the index forms and
// 9 in the two-computer form, each followed by its unit; an index has 6 (the last 5,
// before the frame), the ratio 9.
constexpr int IndexColumns[IndexPcCount] = {53, 60, 67, 74};
constexpr int IndexWidths[IndexPcCount] = {6, 6, 6, 5};
constexpr int RatioColumn = 70, RatioWidth = 9;
constexpr int IndexFormNumber = 8, TwoFormNumber = 9;
constexpr int FormLineRow = 23;

bool Precise() { return ShownForm == ResultForm::Precise; }

// The precise values beside the row's classic ones: this computer's while it is measured,
// the compared entries' in a comparison.
double FirstPrecise(TestId t) {
    return results::ComparisonActive == 1 ? results::PreciseOf(results::FirstEntry)[size_t(t)]
                                          : app::PreciseScores[size_t(t)];
}
double SecondPrecise(TestId t) { return results::PreciseOf(results::SecondEntry)[size_t(t)]; }

// The text of a precise value where the precise form can show one; empty where the
// classic value stands in.
std::string PreciseNumber(double precise, int width) {
    return HasPrecise(precise) ? PreciseValueText(precise, width) : "";
}

// What a value column holds, in either form: the classic value (and 0 for none), the
// precise one where that form shows it, and the amount that indexes and ratios take.
struct Shown {
    uint32_t classic;
    std::string precise;
    double amount;  // in hundredths; 0 for none
};

Shown ShownValue(uint32_t classic, double precise, int width) {
    Shown s{classic, Precise() ? PreciseNumber(precise, width) : "", 0};
    if (!s.precise.empty())
        s.amount = precise;
    else if (HasValue(classic))
        s.amount = double(classic);
    return s;
}

void PrintValue(const Shown& s, const char* format, const char* dashes, const char* unit,
                uint8_t attr) {
    if (!s.precise.empty())
        ui::PrintAttr(attr, "%s%s", s.precise.c_str(), unit);
    else if (HasValue(s.classic))
        ui::PrintAttr(attr, format, (unsigned long)(s.classic / 100),
                      (unsigned long)(s.classic % 100), unit);
    else
        ui::PrintAttr(attr, "%s", dashes);
}

// An index or a ratio of the precise form: of the precise amounts where there are any,
// else of the classic quotient, so that a row without precise values keeps its classic
// figures (shown so that they fit).
void PrintScaledIndex(const Shown& v, const Shown& base, uint32_t classicBase, uint8_t attr) {
    std::string text;
    if (v.precise.empty() && base.precise.empty()) {
        uint32_t q = 0;
        if (IndexOf(v.classic, classicBase, &q)) text = ScaledIndexText(q / 100.0);
    } else if (v.amount > 0 && base.amount > 0) {
        text = ScaledIndexText(base.amount / v.amount);
    }
    ui::PrintAttr(attr, "%s", text.empty() ? "  --" : text.c_str());
}

// The classic ratio column: FormatIndex's figure, or its dashes where the figure would
// run past the column (only values far beyond any measured one get there).
void PrintClassicRatio(uint32_t value, uint32_t second, uint8_t attr) {
    const std::string text = FittingIndexText(value, second, RatioWidth);
    ui::PrintAttr(attr, "%s", text.empty() ? "  --" : text.c_str());
}

void TwoFormRow(TestId t, uint32_t v, uint32_t w, const char* unit, uint8_t attr) {
    const bool entries = EntryTable.count != 0;
    const Shown first = ShownValue(v, FirstPrecise(t), TwoFormNumber);
    const Shown second =
        ShownValue(entries ? w : 0, entries ? SecondPrecise(t) : NoPrecise, TwoFormNumber);
    ui::ToColumn(40);
    PrintValue(first, "%6lu.%02lu%s", "    --", unit, attr);
    ui::ToColumn(54);
    PrintValue(second, "%6lu.%02lu%s", "    --", unit, attr);
    ui::ToColumn(RatioColumn);
    const bool noFirst = v == 0 && first.precise.empty();
    const bool noSecond = w == 0 && second.precise.empty();
    if (!entries || noFirst || noSecond)
        ui::PrintAttr(attr, "    --");
    else if (Precise())
        PrintScaledIndex(first, second, w, attr);
    else
        PrintClassicRatio(v, w, attr);
}

void IndexFormRow(TestId t, uint32_t v, const char* unit, uint8_t attr) {
    const TestInfo& info = TestCatalogue[t];
    const Shown value = ShownValue(v, FirstPrecise(t), IndexFormNumber);
    ui::ToColumn(40);
    if (value.amount == 0) {
        ui::PrintAttr(attr, "     --");
        for (int column : IndexColumns) {
            ui::ToColumn(column);
            ui::PrintAttr(attr, "  --");
        }
        return;
    }
    PrintValue(value, "%5lu.%02lu%s", "     --", unit, attr);
    for (int k = 0; k < IndexPcCount; ++k) {
        ui::ToColumn(IndexColumns[k]);
        const uint32_t reference = info.reference[k];
        if (Precise())
            PrintScaledIndex(value,
                             Shown{reference, "", HasValue(reference) ? double(reference) : 0},
                             reference, attr);
        else
            FormatIndex(v, reference, attr);
    }
}

// A row that the classic form cannot show as it is: a test that ran below the scale (no
// classic value, yet a precise one), or an index or ratio wider than its column.
bool BelowClassicScale(TestId t, uint32_t v, uint32_t w) {
    if (!HasValue(v) && !PreciseNumber(FirstPrecise(t), IndexFormNumber).empty()) return true;
    if (TwoComputerForm()) {
        if (EntryTable.count == 0) return false;
        if (!HasValue(w) && !PreciseNumber(SecondPrecise(t), TwoFormNumber).empty()) return true;
        return HasValue(v) && HasValue(w) && FittingIndexText(v, w, RatioWidth).empty();
    }
    if (!HasValue(v)) return false;
    for (int k = 0; k < IndexPcCount; ++k) {
        const uint32_t reference = TestCatalogue[t].reference[k];
        if (HasValue(reference) && FittingIndexText(v, reference, IndexWidths[k]).empty())
            return true;
    }
    return false;
}

// The screen shown last, with the values its rows show, so that a change of form draws
// the same rows again without asking GetScore (which would measure a test without
// result once more).
struct ShownScreen {
    TestGroup group;
    ScoreSet values, seconds;
    bool keys;  // the screen waits for keys of its own, so the form key works there
};
ShownScreen Screen{TestGroup::ProcessorMemory, {}, {}, false};

int RowOf(TestId t) {
    const GroupInfo& group = GroupOf(Screen.group);
    return 6 + (t - group.first) + (Screen.group == TestGroup::FixedDisk && t > 20 ? 1 : 0);
}

// A row back to what DrawResultScreen left: a wide index may have covered a column rule
// or the frame, or run on into the next row.
void ClearRow(int row) {
    AtRow(0, row, "\xBA");
    AtRow(1, row, std::string(78, ' ').c_str());
    AtRow(39, row, TwoComputerForm() ? TwoFormColumnRules : IndexFormColumnRules);
    AtRow(79, row, "\xBA");
}

// Row 23's empty name column: in the precise form a note that says so; in the classic
// form, where the key works and a row needs it, the hint to the precise form.
void ShowFormLine() {
    const char* text = "";
    if (Precise()) {
        text = PreciseFormNote;
    } else if (Screen.keys) {
        const GroupInfo& group = GroupOf(Screen.group);
        for (TestId t = group.first; t <= group.last; ++t)
            if (BelowClassicScale(t, Screen.values[size_t(t)], Screen.seconds[size_t(t)]))
                text = ClassicFormHint;
    }
    ui::PushCursor();
    ui::SetCursorPos(2, FormLineRow);
    ui::PrintAttr(uint8_t(ui::ColourScheme.ScreenText), "%-36s", text);
    ui::PopCursor();
}

// This computer without a disk to test: why, and where the test image would go, in the
// name column of the free rows below the second disk's (rows 19 to 22).
void ShowNoDiskNote() {
    if (Screen.group != TestGroup::FixedDisk || results::ComparisonActive != 0) return;
    const std::string& why = platform::disk::WhyNoDisk();
    if (why.empty()) return;
    constexpr int FirstRow = 19, Rows = 4, Width = 37;
    std::vector<std::string> lines{""};
    const std::string text = "No disk to test: " + why + ".";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() <= Width) {
            lines.back() += " " + word;
            continue;
        }
        if (!lines.back().empty()) lines.emplace_back();
        // A path longer than the column goes on over the next rows, from a "/" on.
        while (word.size() > Width) {
            size_t cut = word.rfind('/', Width);
            if (cut == 0 || cut == std::string::npos) cut = Width;
            lines.back() = word.substr(0, cut);
            lines.emplace_back();
            word.erase(0, cut);
        }
        lines.back() = word;
    }
    if (lines.size() > Rows) {
        lines.resize(Rows);
        lines.back().replace(std::min(lines.back().size(), size_t(Width - 3)), std::string::npos,
                             "...");
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].resize(Width, ' ');
        AtRow(2, FirstRow + int(i), lines[i].c_str());
    }
}

void OnResultKey(ui::KeyCode k) {
    if (ui::ScanOf(k) == ui::scan::F2) SwitchResultForm();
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
    // The comparison view waits for its keys after drawing; this computer's screens only
    // when they pause.
    Screen = {s.group, {}, {}, pause == Pause::ForSpace || !measuring};
    for (TestId t = group.first; t <= group.last; ++t) {
        const uint32_t v = GetScore(t);
        const uint32_t w = twoForm ? EntryTable.entries[results::SecondEntry].scores[t] : 0;
        Screen.values[size_t(t)] = v;
        Screen.seconds[size_t(t)] = w;
        ShowResultRow(t, v, w, UnitText(TestCatalogue[t].unit));
        // The row shows at once: the next test may take a while.
        if (measuring) platform::ShowScreen(true);
        if (t == 20) ui::NextLine(0);  // an empty row between the two fixed disks
    }
    ShowFormLine();
    ShowNoDiskNote();
    if (measuring) app::MarkGroupRun(s.bit);
    ui::CurrentHelpTopic = s.topic;
    if (pause == Pause::ForSpace) ui::StatusLinePause(OnResultKey);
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
    const uint8_t attr =
        uint8_t(row % 2 == 0 ? ui::ColourScheme.TableRowBright : ui::ColourScheme.TableRowDim);
    ui::ToColumn(2);
    ui::PrintAttr(attr, "%-36s", TestCatalogue[test].name);
    if (TwoComputerForm())
        TwoFormRow(test, value, second, unit, attr);
    else
        IndexFormRow(test, value, unit, attr);
    // Straight to the next row, also when a wide index ran past the last column.
    ui::SetCursorPos(0, row + 1);
}

void SwitchResultForm() {
    ShownForm = Precise() ? ResultForm::Classic : ResultForm::Precise;
    ui::PushCursor();
    // All rows first, then the rows in order, as the screen was drawn: a classic index
    // that runs on into the next row does so again.
    for (int row = 6; row <= FormLineRow; ++row) ClearRow(row);
    const GroupInfo& group = GroupOf(Screen.group);
    for (TestId t = group.first; t <= group.last; ++t) {
        ui::SetCursorPos(0, RowOf(t));
        ShowResultRow(t, Screen.values[size_t(t)], Screen.seconds[size_t(t)],
                      UnitText(TestCatalogue[t].unit));
    }
    ShowFormLine();
    ShowNoDiskNote();
    ui::PopCursor();
}

void ResetResultForm() {
    ShownForm = ResultForm::Classic;
    Screen = {TestGroup::ProcessorMemory, {}, {}, false};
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
