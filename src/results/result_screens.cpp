#include "results/result_screens.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/board/machine.h"
#include "platform/chips/fixed_disk.h"
#include "results/result_chart.h"
#include "results/result_texts.h"
#include "ui/box_chars.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {

namespace {

namespace box = ui::box;

// The heading and rule texts of the three forms, in code page 437. Row 5 carries the
// tops of the column rules; rows 6 to 23 get the rules from column 39, and row 24 joins
// them to the frame.
// Two-computer form: behind the second name on row 2 and the first name on row 4.
constexpr auto SecondNameBracket =
    box::Text(box::TitleClose, box::Repeat<14>(box::Horizontal), box::TopRight);
constexpr auto FirstNameBracket = box::Text(box::TitleClose, box::Repeat<7>(box::Horizontal),
                                            box::TopRight, "             ", box::Vertical);
constexpr auto TwoFormHeadingRule = box::Text(
    box::RuleLeft, box::Repeat<38>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine),
    box::TickUpDouble, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine),
    box::TickUpDouble, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<3>(box::RuleLine),
    "Ratio", box::Repeat<3>(box::RuleLine), box::RuleRight);
constexpr auto TwoFormColumnRules =
    box::Text(box::ColumnLine, "             ", box::ColumnLine, "             ", box::ColumnLine);
// Index forms: behind a stored entry's name on row 4; row 5 for a stored entry and for
// this computer.
constexpr auto StoredNameBracket =
    box::Text(box::TitleClose, box::Repeat<7>(box::Horizontal), box::TopRight);
constexpr auto StoredFormHeadingRule = box::Text(
    box::RuleLeft, box::Repeat<38>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine),
    box::TickUpDouble, box::Repeat<5>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine),
    box::Tick, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine), box::Tick,
    box::Repeat<5>(box::RuleLine), box::RuleRight);
constexpr auto CurrentFormHeadingRule = box::Text(
    box::RuleLeft, box::Repeat<38>(box::RuleLine), box::Tick, box::Repeat<12>(box::RuleLine),
    box::Tick, box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<6>(box::RuleLine), box::Tick,
    box::Repeat<6>(box::RuleLine), box::Tick, box::Repeat<5>(box::RuleLine), box::RuleRight);
constexpr auto IndexFormColumnRules =
    box::Text(box::ColumnLine, "            ", box::ColumnLine, "      ", box::ColumnLine, "      ",
              box::ColumnLine, "      ", box::ColumnLine);
constexpr auto RuleJoin = box::Text(box::Join);

void AtRow(int column, int row, const char* text) {
    ui::SetCursorPos(column, row);
    ui::PutString(text, uint8_t(ui::ColourScheme.ScreenText));
}

void ColumnRules(const char* rules, std::initializer_list<int> joins) {
    for (int row = 6; row <= 23; ++row) AtRow(39, row, rules);
    for (int column : joins) AtRow(column, 24, RuleJoin);
}

// Columns of a row. The number of a value column is 8 characters in the index forms and
// 9 in the two-computer form, each followed by its unit; a precise number keeps the first
// of them blank, apart from the rule, and ends where the classic one does. An index has 6
// (the last 5, before the frame), the ratio 9.
constexpr int IndexColumns[core::IndexPcCount] = {53, 60, 67, 74};
constexpr int IndexWidths[core::IndexPcCount] = {6, 6, 6, 5};
constexpr int RatioColumn = 70, RatioWidth = 9;
constexpr int IndexFormNumber = 8, TwoFormNumber = 9;
constexpr int FormLineRow = 23;

bool TwoComputerForm(const ResultScreen& s) { return s.view.mode == ComparisonMode::TwoEntries; }
// A two-computer form with a second computer to show.
bool HasSecond(const ResultScreen& s) { return s.view.second.name != nullptr; }

core::TestResult First(const ResultScreen& s, core::TestId t) { return ResultOf(s.view.first, t); }
// The second computer's figures in the two-computer form; the other forms have none.
core::TestResult Second(const ResultScreen& s, core::TestId t) {
    return TwoComputerForm(s) && HasSecond(s) ? ResultOf(s.view.second, t) : core::TestResult{};
}

// The text of a precise value where the precise form can show one, `width` characters;
// empty where the classic value stands in.
std::string PreciseNumber(double precise, int width) {
    const std::string text = core::HasPrecise(precise) ? PreciseValueText(precise, width - 1) : "";
    return text.empty() ? "" : " " + text;
}

// What a value column holds, in either form: the classic value (and 0 for none), the
// precise one where that form shows it, and the amount that indexes and ratios take.
struct Shown {
    uint32_t classic;
    std::string precise;
    double amount;  // in hundredths; 0 for none
};

Shown ShownValue(uint32_t classic, double precise, int width, bool preciseForm) {
    Shown s{classic, preciseForm ? PreciseNumber(precise, width) : "", 0};
    if (!s.precise.empty())
        s.amount = precise;
    else if (core::HasValue(classic))
        s.amount = double(classic);
    return s;
}

void PrintValue(const Shown& s, const char* format, const char* dashes, const char* unit,
                uint8_t attr) {
    if (!s.precise.empty())
        ui::PrintAttr(attr, "%s%s", s.precise.c_str(), unit);
    else if (core::HasValue(s.classic))
        ui::PrintAttr(attr, format, (unsigned long)(s.classic / 100),
                      (unsigned long)(s.classic % 100), unit);
    else
        ui::PrintAttr(attr, "%s", dashes);
}

// An index or a ratio of the precise form, of the amounts shown (a classic value where
// there is no precise one); empty where there is none.
std::string ScaledIndexOf(const Shown& v, const Shown& base) {
    return v.amount > 0 && base.amount > 0 ? ScaledIndexText(base.amount / v.amount) : "";
}

void PrintScaledIndex(const Shown& v, const Shown& base, uint8_t attr) {
    const std::string text = ScaledIndexOf(v, base);
    ui::PrintAttr(attr, "%s", text.empty() ? "  --" : text.c_str());
}

Shown Reference(uint32_t reference) {
    return Shown{reference, "", core::HasValue(reference) ? double(reference) : 0};
}

void TwoFormRow(bool entries, bool precise, const core::TestResult& a, const core::TestResult& b,
                const char* unit, uint8_t attr) {
    const uint32_t v = a.score, w = b.score;
    const Shown first = ShownValue(v, a.precise, TwoFormNumber, precise);
    const Shown second = ShownValue(w, b.precise, TwoFormNumber, precise);
    ui::ToColumn(40);
    PrintValue(first, "%6lu.%02lu%s", "    --", unit, attr);
    ui::ToColumn(54);
    PrintValue(second, "%6lu.%02lu%s", "    --", unit, attr);
    ui::ToColumn(RatioColumn);
    const bool noFirst = v == 0 && first.precise.empty();
    const bool noSecond = w == 0 && second.precise.empty();
    if (!entries || noFirst || noSecond)
        ui::PrintAttr(attr, "    --");
    else if (precise)
        PrintScaledIndex(first, second, attr);
    else
        FormatIndex(v, w, attr);  // a wide ratio runs on over the frame, as an index does
}

void IndexFormRow(core::TestId t, bool precise, const core::TestResult& a, const char* unit,
                  uint8_t attr) {
    const core::TestInfo& info = core::TestCatalogue[t];
    const uint32_t v = a.score;
    const Shown value = ShownValue(v, a.precise, IndexFormNumber, precise);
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
    for (int k = 0; k < core::IndexPcCount; ++k) {
        ui::ToColumn(IndexColumns[k]);
        const uint32_t reference = info.reference[k];
        if (precise)
            PrintScaledIndex(value, Reference(reference), attr);
        else
            FormatIndex(v, reference, attr);
    }
}

// A row whose classic form hides what the precise form shows: a test that ran below the
// scale (no classic value, yet a precise one), or an index or ratio wider than its column
// that the precise form has a figure for.
bool BelowClassicScale(const ResultScreen& s, core::TestId t) {
    const core::TestResult a = First(s, t), b = Second(s, t);
    const uint32_t v = a.score, w = b.score;
    const int width = TwoComputerForm(s) ? TwoFormNumber : IndexFormNumber;
    const Shown first = ShownValue(v, a.precise, width, true);
    if (!core::HasValue(v) && !first.precise.empty()) return true;
    if (TwoComputerForm(s)) {
        if (!HasSecond(s)) return false;
        const Shown second = ShownValue(w, b.precise, width, true);
        if (!core::HasValue(w) && !second.precise.empty()) return true;
        return core::HasValue(v) && core::HasValue(w) &&
               FittingIndexText(v, w, RatioWidth).empty() && !ScaledIndexOf(first, second).empty();
    }
    if (!core::HasValue(v)) return false;
    for (int k = 0; k < core::IndexPcCount; ++k) {
        const uint32_t reference = core::TestCatalogue[t].reference[k];
        if (core::HasValue(reference) && FittingIndexText(v, reference, IndexWidths[k]).empty() &&
            !ScaledIndexOf(first, Reference(reference)).empty())
            return true;
    }
    return false;
}

int RowOf(const ResultScreen& s, core::TestId t) {
    const core::GroupInfo& group = core::GroupOf(s.group);
    return 6 + (t - group.first) + (s.group == core::TestGroup::FixedDisk && t > 20 ? 1 : 0);
}

// A row back to what DrawResultScreen left: a wide index may have covered a column rule
// or the frame, or run on into the next row.
void ClearRow(const ResultScreen& s, int row) {
    AtRow(0, row, box::Text(box::Vertical));
    AtRow(1, row, std::string(78, ' ').c_str());
    AtRow(39, row, TwoComputerForm(s) ? TwoFormColumnRules.c_str() : IndexFormColumnRules.c_str());
    AtRow(79, row, box::Text(box::Vertical));
}

// Row 23's empty name column: in the precise form a note that says so (and, while the
// key works, how back); in the classic form, while the key works and shows more, the hint
// to the precise form.
void ShowFormLine(const ResultScreen& s, ResultForm form) {
    const char* text = "";
    if (form == ResultForm::Precise) {
        text = s.keys ? PreciseFormNote : PreciseFormLabel;
    } else if (s.keys) {
        const core::GroupInfo& group = core::GroupOf(s.group);
        for (core::TestId t = group.first; t <= group.last; ++t)
            if (BelowClassicScale(s, t)) text = ClassicFormHint;
    }
    ui::PushCursor();
    ui::SetCursorPos(2, FormLineRow);
    ui::PrintAttr(uint8_t(ui::ColourScheme.ScreenText), "%-36s", text);
    ui::PopCursor();
}

// A note in lines of at most `width`, broken only at a blank or after a "/" (a part with
// neither that is longer than a line, which no path of a user has, is cut where the line
// ends); at most `rows` lines, the last ending in "..." where the note goes on.
std::vector<std::string> NoteLines(const std::string& text, size_t width, size_t rows) {
    std::vector<std::string> lines{""};
    std::string blanks;  // before the next part; dropped where a line breaks
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            blanks += text[i++];
            continue;
        }
        // Not after the "/" or "~/" that starts a path: it stays with its first folder.
        const bool home = text.compare(i, 2, "~/") == 0 && (i == 0 || text[i - 1] == ' ');
        size_t end = text.find_first_of(" /", i + (home ? 2 : 1));
        end = end == std::string::npos ? text.size() : end + (text[end] == '/');
        std::string part = text.substr(i, end - i);
        i = end;
        if (lines.back().size() + blanks.size() + part.size() <= width) {
            lines.back() += blanks + part;
        } else {
            if (!lines.back().empty()) lines.emplace_back();
            for (; part.size() > width; part.erase(0, width)) {
                lines.back() = part.substr(0, width);
                lines.emplace_back();
            }
            lines.back() = part;
        }
        blanks.clear();
    }
    if (lines.size() > rows) {
        lines.resize(rows);
        lines.back() = lines.back().substr(0, width - 3) + "...";
    }
    return lines;
}

// The same where the note takes more rows than there are: its longest path is cut short
// at its start ("...") as far as it must, so that what is said of it stays whole.
std::vector<std::string> FittedNoteLines(std::string text, size_t width, size_t rows) {
    for (;;) {
        std::vector<std::string> lines = NoteLines(text, width, rows + 1);
        if (lines.size() <= rows) return lines;
        size_t at = std::string::npos, length = 0;
        for (size_t i = 0; i < text.size();) {
            const size_t end = std::min(text.find(' ', i), text.size());
            if (end - i > length && text.substr(i, end - i).find('/') != std::string::npos)
                at = i, length = end - i;
            i = end + 1;
        }
        if (at == std::string::npos || length <= 4) return NoteLines(text, width, rows);
        if (text.compare(at, 3, "...") == 0)
            text.erase(at + 3, 1);
        else
            text.replace(at, 4, "...");
    }
}

// What this computer's fixed-disk rows stand on where it is no disk of the host: why
// there is none to test (and where the test image would go), a disk that changed while
// it was measured, or the test image that stood in for one. A note, not a row of the
// table: below the free row under the second disk's rows, in the help colour from the
// frame to the column rule, its text where the names stand.
void ShowDiskNote(const ResultScreen& s) {
    if (s.group != core::TestGroup::FixedDisk) return;
    constexpr int FirstRow = 20, Rows = 3, Left = 1, Right = 38;
    constexpr size_t Width = Right - Left - 1;  // a blank on either side
    std::string text;
    if (!s.view.whyNoDisk.empty())
        text = "No disk to test: " + s.view.whyNoDisk + ".";
    else if (s.view.mode == ComparisonMode::None)
        text = platform::disk::ChangeNote().empty() ? platform::disk::TestImageNote()
                                                    : platform::disk::ChangeNote() + ".";
    if (text.empty()) return;
    std::vector<std::string> lines = FittedNoteLines(text, Width, Rows);
    const uint8_t attr = uint8_t(ui::ColourScheme.HelpColour);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].resize(Width, ' ');
        ui::SetCursorPos(Left, FirstRow + int(i));
        ui::PrintAttr(attr, " %s ", lines[i].c_str());
    }
}

// The help topic of each group's screen while it pauses, and of its chart.
const char* TopicOf(core::TestGroup group, ResultLook look) {
    if (look == ResultLook::Chart) return ChartHelpTopic;
    switch (group) {
        case core::TestGroup::ProcessorMemory: return "PROC AND MEM";
        case core::TestGroup::FixedDisk: return "FIXED DISK";
        case core::TestGroup::BiosDos: return "BIOS AND DOS";
    }
    return "";
}

}  // namespace

void FormatIndex(uint32_t value, uint32_t base, uint8_t attr) {
    char text[16];
    ui::PrintAttr(attr, "%s", core::IndexText(value, base, text));
}

void DrawResultScreen(const char* title, const ResultView& view) {
    const uint8_t text = uint8_t(ui::ColourScheme.ScreenText);
    ui::PushCursor();
    ui::ClearScreen(text);
    ui::DrawFrame(ui::WholeScreen, title, text);
    if (view.mode == ComparisonMode::TwoEntries) {
        if (view.second.name) {
            ui::SetCursorPos(8, 2);
            ui::PrintAttr(text, "%37s%s", view.second.name, SecondNameBracket.c_str());
        }
        AtRow(60, 3, box::Text(box::Vertical));
        ui::SetCursorPos(8, 4);
        ui::PrintAttr(text, "%30s%s", view.first.name, FirstNameBracket.c_str());
        AtRow(0, 5, TwoFormHeadingRule);
        ColumnRules(TwoFormColumnRules, {39, 53, 67});
    } else {
        if (view.mode == ComparisonMode::AgainstIndexPcs) {
            ui::SetCursorPos(8, 4);
            ui::PrintAttr(text, "%30s%s", view.first.name, StoredNameBracket.c_str());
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

namespace {

// One row of the screen being drawn, at the cursor's row: the test's name, then the
// value columns of the screen's form, from the figures of the first and the second
// computer (none in the index forms).
void ShowResultRow(const ResultScreen& s, ResultForm form, core::TestId test,
                   const core::TestResult& value, const core::TestResult& second,
                   const char* unit) {
    const int row = ui::GetCursorPos() >> 8;
    const uint8_t attr =
        uint8_t(row % 2 == 0 ? ui::ColourScheme.TableRowBright : ui::ColourScheme.TableRowDim);
    ui::ToColumn(2);
    ui::PrintAttr(attr, "%-36s", core::TestCatalogue[test].name);
    const bool precise = form == ResultForm::Precise;
    if (TwoComputerForm(s))
        TwoFormRow(HasSecond(s), precise, value, second, unit, attr);
    else
        IndexFormRow(test, precise, value, unit, attr);
    // Straight to the next row, also when a wide index ran past the last column.
    ui::SetCursorPos(0, row + 1);
}

}  // namespace

namespace {

// The chart over the table just drawn; the note on a missing disk keeps its rows.
void ShowChart(const ResultScreen& s, ResultChoices& choices) {
    ChartOverTable(s.group, s.view, choices);
    ShowDiskNote(s);
}

}  // namespace

void SwitchResultLook(const ResultScreen& screen, ResultChoices& choices) {
    if (choices.shownLook == ResultLook::Chart)
        TableBack(choices);
    else
        ShowChart(screen, choices);
    if (choices.viewChosen) choices.viewChosen(ViewChoice::Look, choices);
}

void SwitchResultForm(const ResultScreen& screen, ResultChoices& choices) {
    const bool chart = choices.shownLook == ResultLook::Chart;
    TableBack(choices);  // the rows change under the chart
    choices.shownForm =
        choices.shownForm == ResultForm::Precise ? ResultForm::Classic : ResultForm::Precise;
    ui::PushCursor();
    // All rows first, then the rows in order, as the screen was drawn: a classic index
    // that runs on into the next row does so again.
    for (int row = 6; row <= FormLineRow; ++row) ClearRow(screen, row);
    const core::GroupInfo& group = core::GroupOf(screen.group);
    for (core::TestId t = group.first; t <= group.last; ++t) {
        ui::SetCursorPos(0, RowOf(screen, t));
        ShowResultRow(screen, choices.shownForm, t, First(screen, t), Second(screen, t),
                      core::UnitText(core::TestCatalogue[t].unit));
    }
    ShowFormLine(screen, choices.shownForm);
    ShowDiskNote(screen);
    ui::PopCursor();
    if (chart) ShowChart(screen, choices);
    if (choices.viewChosen) choices.viewChosen(ViewChoice::Form, choices);
}

namespace {

// A result screen: the rows from the view's figures, those of this computer's run that
// has no result yet measured for the row that asks (`run` and `measure` given); the group
// marked as run in it once the rows are filled.
ResultScreen Show(core::TestGroup group, const ResultView& view, Pause pause,
                  ResultChoices& choices, core::Run* run, const Measure* measure) {
    const core::GroupInfo& tests = core::GroupOf(group);
    DrawResultScreen(tests.title, view);
    ui::SetCursorPos(0, 6);
    const bool measuring = view.mode == ComparisonMode::None;
    // The comparison view waits for its keys after drawing; this computer's screens only
    // when they pause.
    ResultScreen screen{group, view, pause == Pause::ForSpace || !measuring};
    auto measures = [&](core::TestId t) { return run && !core::HasResult(*run, t); };
    for (core::TestId t = tests.first; t <= tests.last; ++t) {
        const core::TestResult first = measures(t) ? (*measure)(*run, t) : First(screen, t);
        ShowResultRow(screen, choices.shownForm, t, first, Second(screen, t),
                      core::UnitText(core::TestCatalogue[t].unit));
        // The row shows at once when the next test is measured, which may take a while.
        if (measuring && t < tests.last && measures(core::TestId(t + 1)))
            platform::ShowScreen(true);
        if (t == 20) ui::NextLine(0);  // an empty row between the two fixed disks
    }
    ShowFormLine(screen, choices.shownForm);
    ShowDiskNote(screen);
    if (run) core::MarkGroupRun(*run, group);
    if (choices.shownLook == ResultLook::Chart) ShowChart(screen, choices);
    if (pause == Pause::ForSpace) {
        const ui::ScopedHelpTopic topic(TopicOf(group, choices.shownLook));
        ui::StatusLinePause([&](ui::KeyCode k) {
            if (ui::ScanOf(k) == ui::scan::F2) SwitchResultForm(screen, choices);
            if (ui::ScanOf(k) == ui::scan::F3) {
                SwitchResultLook(screen, choices);
                // F1 on what is shown now
                ui::CurrentHelpTopic = TopicOf(group, choices.shownLook);
            }
        });
        BottomLineOfLook(choices);  // the prompt put back the row it found
        LeaveResultScreen(screen, choices);
    }
    return screen;
}

}  // namespace

core::TestResult ResultOf(const ShownComputer& c, core::TestId test) {
    if (!c.scores) return {};
    return {c.scores[size_t(test)], c.precise ? c.precise[size_t(test)] : core::NoPrecise};
}

ResultView ThisRunView(const core::Run& run) {
    ResultView view;
    view.first.scores = run.scores.data();
    view.first.precise = run.precise.data();
    view.whyNoDisk = platform::disk::WhyNoDisk();
    return view;
}

ResultScreen ShowResults(core::TestGroup group, const ResultView& view, Pause pause,
                         ResultChoices& choices) {
    return Show(group, view, pause, choices, nullptr, nullptr);
}

ResultScreen ShowThisRun(core::TestGroup group, core::Run& run, const Measure& measure, Pause pause,
                         ResultChoices& choices) {
    return Show(group, ThisRunView(run), pause, choices, &run, &measure);
}

void LeaveResultScreen(ResultScreen& screen, const ResultChoices& choices) {
    screen.keys = false;
    if (choices.shownLook == ResultLook::Chart)
        DropChartKeyHint(choices);
    else
        ShowFormLine(screen, choices.shownForm);
}

ResultScreen ShowProcessorMemoryResults(const ResultView& view, Pause pause,
                                        ResultChoices& choices) {
    return ShowResults(core::TestGroup::ProcessorMemory, view, pause, choices);
}

ResultScreen ShowFixedDiskResults(const ResultView& view, Pause pause, ResultChoices& choices) {
    return ShowResults(core::TestGroup::FixedDisk, view, pause, choices);
}

ResultScreen ShowBiosDosResults(const ResultView& view, Pause pause, ResultChoices& choices) {
    return ShowResults(core::TestGroup::BiosDos, view, pause, choices);
}

}  // namespace results
