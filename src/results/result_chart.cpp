#include "results/result_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/board/cp437.h"
#include "platform/board/memory.h"
#include "results/result_texts.h"
#include "ui/box_chars.h"

namespace results {

namespace {

using ui::box::BottomLeft, ui::box::BottomRight, ui::box::FullBlock, ui::box::Horizontal,
    ui::box::Join, ui::box::LeftHalf, ui::box::LowerHalf, ui::box::RuleLeft, ui::box::RuleLine,
    ui::box::RuleRight, ui::box::Tick, ui::box::TitleClose, ui::box::TitleOpen, ui::box::TopLeft,
    ui::box::TopRight, ui::box::UpperHalf, ui::box::Vertical;
constexpr uint8_t Slower = 0x11, Faster = 0x10;  // ◄ ►: a speed off the scale (code page 437)

// How each reference machine is marked on a row. Marks side by side would read as a
// number ("387"), and two in one cell as one machine: where marks meet, each shows as a
// diamond, which the legend then explains.
constexpr char MarkOf[core::IndexPcCount + 1] = "X387";
constexpr uint8_t MarksMeet = 0x04;  // ♦
constexpr const char* MarksMeetText = "reference machines side by side";
constexpr const char* ScaleHeading = "Speed relative to IBM PS 80, log scale";
constexpr const char* NoBaseNote = "  (no PS 80 value)";
constexpr int LegendColumn = 2, HeadingColumn = 40, NameColumn = 2, FirstRow = 6;
constexpr int LineRow = 23;

// Speeds whose logarithms lie this close to a whole number count as that power of ten.
constexpr double Nearly = 1e-9;

struct Span {
    int low, high;
};

std::optional<Span> SpanOf(const std::vector<double>& speeds) {
    std::optional<Span> span;
    for (double s : speeds) {
        if (!(s > 0) || !std::isfinite(s)) continue;
        const double l = std::log10(s);
        const Span one{int(std::floor(l + Nearly)), int(std::ceil(l - Nearly))};
        span = span ? Span{std::min(span->low, one.low), std::max(span->high, one.high)} : one;
    }
    return span;
}

}  // namespace

ChartScale ChooseScale(const std::vector<double>& speeds, const std::vector<double>& references,
                       int halves) {
    const int most = std::max(1, halves / (2 * ChartMinDecadeColumns));
    const std::optional<Span> own = SpanOf(speeds);
    std::vector<double> all = speeds;
    all.insert(all.end(), references.begin(), references.end());
    Span span = SpanOf(all).value_or(Span{-1, 1});
    if (span.high - span.low > most) {
        if (!own) {
            span.low = span.high - most;
        } else if (own->high - own->low >= most) {
            // The computers' own speeds need more than there is: the fastest stay.
            span = {own->high - most, own->high};
        } else {
            // All of theirs, and of the reference machines' what fits, slower ones first.
            span.low = std::max(span.low, own->high - most);
            span.high = std::min(span.low + most, span.high);
        }
    }
    ChartScale scale;
    scale.lowDecade = span.low;
    scale.decades = std::max(1, span.high - span.low);
    scale.perDecade = halves / scale.decades;
    scale.lead = halves - scale.perDecade * scale.decades;
    return scale;
}

BarLength BarOf(const ChartScale& scale, double speed, int halves) {
    const double at = scale.lead + scale.perDecade * (std::log10(speed) - scale.lowDecade);
    const long length = std::lround(at);
    if (length < 0) return {0, Reach::Below};
    if (length > halves) return {halves, Reach::Above};
    return {std::max(1, int(length)), Reach::Within};
}

int DecadeHalves(const ChartScale& scale, int decade) {
    return scale.lead + scale.perDecade * (decade - scale.lowDecade);
}

int EndColumn(int halves) { return std::max(0, halves - 1) / 2; }

std::string DecadeLabel(int decade) {
    if (decade < 0 && decade >= -3) return "0." + std::string(size_t(-decade - 1), '0') + "1";
    static const char* const Prefix[] = {"", "k", "M", "G", "T"};
    if (decade >= 0 && decade < 15)
        return "1" + std::string(size_t(decade % 3), '0') + Prefix[decade / 3];
    return "1e" + std::to_string(decade);
}

std::string BarGlyphs(int halves) {
    std::string bar(size_t(std::max(0, halves) / 2), char(FullBlock));
    if (halves > 0 && halves % 2) bar += char(LeftHalf);
    return bar;
}

double ChartSpeed(core::TestId test, uint32_t classic, double precise) {
    const uint32_t base = core::TestCatalogue[test].reference[ChartBasePc];
    if (!core::HasValue(base)) return 0;
    if (core::HasPrecise(precise) && precise > 0) return base / precise;
    return core::HasValue(classic) ? double(base) / classic : 0;
}

double ReferenceSpeed(core::TestId test, int pc) {
    const core::TestInfo& info = core::TestCatalogue[test];
    const uint32_t base = info.reference[ChartBasePc], reference = info.reference[pc];
    if (!core::HasValue(base) || !core::HasValue(reference)) return 0;
    return double(base) / reference;
}

namespace {

// Writes into a page as the screen services write into the screen.
struct Painter {
    ChartPage& page;
    void Put(int column, int row, uint8_t ch, uint8_t attr) {
        if (column >= 0 && column < ChartPageColumns && row >= 0 && row < ChartPageRows)
            page.cells[size_t(row * ChartPageColumns + column)] = uint16_t(attr << 8 | ch);
    }
    void Text(int column, int row, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i) Put(column + int(i), row, uint8_t(text[i]), attr);
    }
};

// The colours of a row's bars, from the colour scheme: the first computer's in the row's
// own foreground, the second's in the background colour of the windows (red). Where the
// scheme has no such colours (monochrome) the halves alone tell the two apart.
struct BarColours {
    uint8_t row;     // the row: name, bars of one computer, texts
    uint8_t mark;    // a reference machine's mark
    uint8_t second;  // a cell with the second computer only
    uint8_t both;    // a cell with both
    bool stacked;    // both as the upper half over the lower in two colours
};

BarColours ColoursOf(uint8_t row, const ui::ColourSchemeRoles& scheme) {
    const uint8_t foreground = row & 0x0F, background = (row >> 4) & 0x07;
    const uint8_t other = (scheme.WindowText >> 4) & 0x07;
    const bool distinct = other != (foreground & 0x07) && other != background;
    BarColours c{};
    c.row = row;
    c.mark = ui::Inverse(row);
    c.second = distinct ? uint8_t((row & 0xF0) | other) : row;
    c.both = distinct ? uint8_t(other << 4 | foreground) : row;
    c.stacked = distinct;
    return c;
}

// A stored or measured figure as the chart writes it in place of a bar: the form's text
// of the value the bar would take, with the unit.
std::string FigureText(core::TestId test, uint32_t classic, double precise, ResultForm form) {
    const std::string unit = core::UnitText(core::TestCatalogue[test].unit);
    const auto trimmed = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    const std::string exact = core::HasPrecise(precise) ? PreciseValueText(precise, 12) : "";
    if (form == ResultForm::Precise && !exact.empty()) return trimmed(exact) + unit;
    if (core::HasValue(classic)) {
        char text[32];
        std::snprintf(text, sizeof text, "%lu.%02lu", (unsigned long)(classic / 100),
                      (unsigned long)(classic % 100));
        return text + unit;
    }
    // Below the classic scale: the chart shows what the entry has.
    if (!exact.empty()) return trimmed(exact) + unit;
    return "--";
}

struct Computer {
    const ShownComputer* shown;
    bool present;
};

double SpeedOf(const ShownComputer& c, core::TestId t) {
    const core::TestResult r = ResultOf(c, t);
    return ChartSpeed(t, r.score, r.precise);
}

int RowOf(core::TestGroup group, core::TestId t) {
    const core::GroupInfo& g = core::GroupOf(group);
    return FirstRow + (t - g.first) + (group == core::TestGroup::FixedDisk && t > 20 ? 1 : 0);
}

void Frame(Painter& p, const char* title, uint8_t attr) {
    for (int row = 0; row < ChartPageRows; ++row)
        for (int column = 0; column < ChartPageColumns; ++column) p.Put(column, row, ' ', attr);
    for (int column = 1; column < 79; ++column) {
        p.Put(column, 0, Horizontal, attr);
        p.Put(column, 24, Horizontal, attr);
    }
    for (int row = 1; row < 24; ++row) {
        p.Put(0, row, Vertical, attr);
        p.Put(79, row, Vertical, attr);
    }
    p.Put(0, 0, TopLeft, attr);
    p.Put(79, 0, TopRight, attr);
    p.Put(0, 24, BottomLeft, attr);
    p.Put(79, 24, BottomRight, attr);
    // As the result screens' frame puts it.
    const std::string text = title;
    const int start = 39 - int(text.size()) / 2 - 1;
    p.Put(start, 0, TitleOpen, attr);
    p.Text(start + 1, 0, text, ui::Intensified(attr));
    p.Put(start + 1 + int(text.size()), 0, TitleClose, attr);
}

// Row 4 the labels and row 5 the scale line with a tick at each power of ten.
void ScaleLine(Painter& p, const ChartScale& scale, uint8_t attr) {
    p.Put(0, 5, RuleLeft, attr);
    for (int column = 1; column < 79; ++column) p.Put(column, 5, RuleLine, attr);
    p.Put(79, 5, RuleRight, attr);
    // Each label centred over its tick where it can be; from the right end on, moved left
    // as far as a blank before the next one needs, and left out where even that leaves
    // no blank after the one before.
    struct Label {
        std::string text;
        int start;
    };
    std::vector<Label> labels;
    for (int d = scale.lowDecade; d <= scale.lowDecade + scale.decades; ++d) {
        const int column = ChartFirstColumn + EndColumn(DecadeHalves(scale, d));
        p.Put(column, 5, Tick, attr);
        const std::string label = DecadeLabel(d);
        labels.push_back({label, column - (int(label.size()) - 1) / 2});
    }
    int limit = ChartFirstColumn + ChartColumns;  // the first column a label may not reach
    for (auto l = labels.rbegin(); l != labels.rend(); ++l) {
        l->start = std::min(l->start, limit - int(l->text.size()));
        limit = l->start - 1;
    }
    int free = ChartFirstColumn - 1;  // the first column a label may take
    for (const Label& l : labels) {
        if (l.start < free) continue;
        p.Text(l.start, 4, l.text, attr);
        free = l.start + int(l.text.size()) + 1;
    }
}

// A mark for each reference machine with a value, where the scale reaches it; the
// column of each (-1 for none).
using MarkColumns = std::array<int, core::IndexPcCount>;
MarkColumns Marks(Painter& p, const ChartScale& scale, core::TestId t, int row, uint8_t attr) {
    MarkColumns columns;
    for (int pc = 0; pc < core::IndexPcCount; ++pc) {
        const double speed = ReferenceSpeed(t, pc);
        const BarLength at = speed > 0 ? BarOf(scale, speed) : BarLength{0, Reach::Below};
        columns[size_t(pc)] = at.reach == Reach::Within ? EndColumn(at.halves) : -1;
        if (columns[size_t(pc)] >= 0)
            p.Put(ChartFirstColumn + columns[size_t(pc)], row, uint8_t(MarkOf[pc]), attr);
    }
    return columns;
}

// The marks still to be seen that meet, in one cell or side by side, as diamonds; true
// where any do.
bool MarksThatMeet(Painter& p, const MarkColumns& columns, int row, uint8_t attr) {
    int marks[ChartColumns + 2] = {};  // per column of the area, and one either side
    MarkColumns seen = columns;
    for (int& c : seen) {
        const int column = ChartFirstColumn + c;
        const uint8_t ch = c >= 0 ? p.page.CharAt(column, row) : 0;
        if (ch != 0 && p.page.AttrAt(column, row) == attr && std::strchr(MarkOf, ch))
            ++marks[c + 1];
        else
            c = -1;
    }
    bool met = false;
    for (const int c : seen) {
        if (c < 0 || (marks[c + 1] < 2 && marks[c] == 0 && marks[c + 2] == 0)) continue;
        p.Put(ChartFirstColumn + c, row, MarksMeet, attr);
        met = true;
    }
    return met;
}

// The arrows for speeds beyond either end of the scale.
void Beyond(Painter& p, int row, const BarLength& bar, uint8_t attr) {
    if (bar.reach == Reach::Below) p.Put(ChartFirstColumn, row, Slower, attr);
    if (bar.reach == Reach::Above) p.Put(ChartFirstColumn + ChartColumns - 1, row, Faster, attr);
}

// A row of bars: one computer's to the half column, or two in one row, the first in the
// upper half of the cells and the second in the lower, to the nearest whole column. The
// reference machines' marks go over the bars; what tells of a missing value or of a
// speed off the scale goes over both.
bool Bars(Painter& p, const ChartScale& scale, core::TestId t, double first, double second,
          bool two, int row, const BarColours& c) {
    const BarLength a = first > 0 ? BarOf(scale, first) : BarLength{};
    const BarLength b = two && second > 0 ? BarOf(scale, second) : BarLength{};
    const int upper = first > 0 ? std::max(1, (a.halves + 1) / 2) : 0;
    const int lower = two && second > 0 ? std::max(1, (b.halves + 1) / 2) : 0;
    if (!two) {
        p.Text(ChartFirstColumn, row, BarGlyphs(a.halves), c.row);
    } else {
        for (int i = 0; i < std::max(upper, lower); ++i) {
            const int column = ChartFirstColumn + i;
            if (i < upper && i < lower)
                p.Put(column, row, c.stacked ? UpperHalf : FullBlock, c.both);
            else if (i < upper)
                p.Put(column, row, UpperHalf, c.row);
            else
                p.Put(column, row, LowerHalf, c.second);
        }
    }
    const MarkColumns marks = Marks(p, scale, t, row, c.mark);
    if (upper == 0 && lower == 0) {
        p.Text(ChartFirstColumn, row, "--", c.row);  // no bar: the dashes at its start
    } else if (two && (upper == 0 || lower == 0)) {
        // The one without a value: its half and the dashes behind the other's bar.
        const int column = std::min(ChartFirstColumn + std::max(upper, lower) + 1,
                                    ChartFirstColumn + ChartColumns - 3);
        p.Put(column, row, upper == 0 ? UpperHalf : LowerHalf, upper == 0 ? c.row : c.second);
        p.Text(column + 1, row, "--", c.row);
    }
    if (first > 0) Beyond(p, row, a, c.row);
    if (two && second > 0) Beyond(p, row, b, c.row);
    return MarksThatMeet(p, marks, row, c.mark);
}

// A test the PS 80 has no value for: the figures themselves.
void Figures(Painter& p, core::TestId t, const Computer& first, const Computer& second,
             ResultForm form, int row, const BarColours& c) {
    const auto figure = [&](const ShownComputer& s) {
        const core::TestResult r = ResultOf(s, t);
        return FigureText(t, r.score, r.precise, form);
    };
    int column = ChartFirstColumn;
    if (!second.present) {
        std::string text = figure(*first.shown);
        if (text.size() + std::strlen(NoBaseNote) <= size_t(ChartColumns)) text += NoBaseNote;
        p.Text(column, row, text, c.row);
        return;
    }
    const std::string one = figure(*first.shown), two = figure(*second.shown);
    p.Put(column, row, UpperHalf, c.row);
    p.Text(column + 2, row, one, c.row);
    column += 2 + int(one.size()) + 2;
    p.Put(column, row, LowerHalf, c.second);
    p.Text(column + 2, row, two, c.row);
}

// The computers' bars on the left, one a row, and the diamond below them where marks
// meet on the chart; the reference machines' marks on the right.
void Legend(Painter& p, const Computer& first, const Computer& second, bool marksMeet, uint8_t attr,
            const BarColours& c) {
    const char* name = first.shown->name ? first.shown->name : "This Computer";
    p.Put(LegendColumn, 2, second.present ? UpperHalf : FullBlock, attr);
    p.Text(LegendColumn + 2, 2, name, attr);
    if (second.present) {
        p.Put(LegendColumn, 3, LowerHalf, c.second);
        p.Text(LegendColumn + 2, 3, second.shown->name, attr);
    }
    if (marksMeet) {
        const int row = second.present ? 4 : 3;
        p.Put(LegendColumn, row, MarksMeet, ui::Inverse(attr));
        p.Text(LegendColumn + 2, row, MarksMeetText, attr);
    }
    p.Text(HeadingColumn, 2, ScaleHeading, attr);
    // Each mark as the rows show it, then the machine's name.
    int column = HeadingColumn;
    for (int pc = 0; pc < core::IndexPcCount; ++pc) {
        p.Put(column, 3, uint8_t(MarkOf[pc]), ui::Inverse(attr));
        p.Text(column + 2, 3, core::IndexPc[pc].heading, attr);
        column += 2 + int(std::strlen(core::IndexPc[pc].heading)) + 2;
    }
}

}  // namespace

ChartPage DrawChart(core::TestGroup group, const ResultView& view, ResultForm form,
                    const ui::ColourSchemeRoles& colours) {
    ChartPage page;
    Painter p{page};
    const uint8_t text = uint8_t(colours.ScreenText);
    const core::GroupInfo& tests = core::GroupOf(group);
    const Computer first{&view.first, true};
    const Computer second{&view.second,
                          view.mode == ComparisonMode::TwoEntries && view.second.name != nullptr};

    std::vector<double> speeds, references;
    for (core::TestId t = tests.first; t <= tests.last; ++t) {
        for (const Computer* c : {&first, &second})
            if (c->present && SpeedOf(*c->shown, t) > 0) speeds.push_back(SpeedOf(*c->shown, t));
        for (int pc = 0; pc < core::IndexPcCount; ++pc)
            if (ReferenceSpeed(t, pc) > 0) references.push_back(ReferenceSpeed(t, pc));
    }
    const ChartScale scale = ChooseScale(speeds, references);

    Frame(p, tests.title, text);
    ScaleLine(p, scale, text);
    bool marksMeet = false;
    for (core::TestId t = tests.first; t <= tests.last; ++t) {
        const int row = RowOf(group, t);
        const uint8_t attr = uint8_t(row % 2 == 0 ? colours.TableRowBright : colours.TableRowDim);
        const BarColours c = ColoursOf(attr, colours);
        std::string name = core::TestCatalogue[t].name;
        name.resize(36, ' ');
        p.Text(NameColumn, row, name, attr);
        if (!core::HasValue(core::TestCatalogue[t].reference[ChartBasePc])) {
            Figures(p, t, first, second, form, row, c);
            continue;
        }
        marksMeet |= Bars(p, scale, t, SpeedOf(view.first, t), SpeedOf(view.second, t),
                          second.present, row, c);
    }
    Legend(p, first, second, marksMeet, text, ColoursOf(text, colours));
    p.Text(NameColumn, LineRow, ChartLine, text);
    return page;
}

std::string ChartText(const ChartPage& page, int firstRow, int lastRow) {
    std::string out;
    for (int row = std::max(0, firstRow); row <= std::min(lastRow, ChartPageRows - 1); ++row) {
        std::string bytes;
        for (int column = 0; column < ChartPageColumns; ++column)
            bytes += char(page.CharAt(column, row));
        out += platform::Cp437ToUtf8(bytes) + "\n";
    }
    return out;
}

namespace {

// What the chart covers of the table: rows 0 to 23. Row 24 keeps its key hint or prompt;
// only the joins of the table's column rules with the frame line come and go. The table's
// cells wait here while the chart covers them: they are what the screen showed, and F3
// puts them back as they were.
constexpr int CoveredRows = 24;
constexpr uint16_t RowBytes = 160;
uint8_t TableCells[CoveredRows * RowBytes];

uint8_t ScreenChar(int column, int row) {
    return platform::mem::ReadByte(ui::ScreenSegment, uint16_t(row * RowBytes + column * 2));
}
void ScreenPutChar(int column, int row, uint8_t ch) {
    platform::mem::WriteByte(ui::ScreenSegment, uint16_t(row * RowBytes + column * 2), ch);
}

// The chart's frame line: no joins.
void ChartJoins() {
    for (int column = 1; column < 79; ++column)
        if (ScreenChar(column, 24) == Join) ScreenPutChar(column, 24, Horizontal);
}

// The table's, with the table on the screen: a join under each column rule, whose top
// is a tick of row 5; not where a prompt or a key hint covers the line.
void TableJoins() {
    for (int column = 1; column < 79; ++column)
        if (ScreenChar(column, 5) == Tick && ScreenChar(column, 24) == Horizontal)
            ScreenPutChar(column, 24, Join);
}

}  // namespace

void ChartOverTable(core::TestGroup group, const ResultView& view, ResultChoices& choices) {
    platform::mem::CopyOut(ui::ScreenSegment, 0, TableCells, sizeof TableCells);
    const ChartPage page = DrawChart(group, view, choices.shownForm, ui::ColourScheme);
    // Row 0 is the table's frame and title as they are.
    uint8_t cells[(CoveredRows - 1) * RowBytes];
    for (size_t i = 0; i < sizeof cells / 2; ++i) {
        const uint16_t cell = page.cells[ChartPageColumns + i];
        cells[2 * i] = uint8_t(cell);
        cells[2 * i + 1] = uint8_t(cell >> 8);
    }
    platform::mem::CopyIn(ui::ScreenSegment, RowBytes, cells, sizeof cells);
    ChartJoins();
    choices.shownLook = ResultLook::Chart;
}

void TableBack(ResultChoices& choices) {
    if (choices.shownLook != ResultLook::Chart) return;
    platform::mem::CopyIn(ui::ScreenSegment, 0, TableCells, sizeof TableCells);
    TableJoins();
    choices.shownLook = ResultLook::Table;
}

void BottomLineOfLook(const ResultChoices& choices) {
    if (choices.shownLook == ResultLook::Chart)
        ChartJoins();
    else
        TableJoins();
}

void DropChartKeyHint(const ResultChoices& choices) {
    if (choices.shownLook != ResultLook::Chart) return;
    const int length = int(std::strlen(ChartLine));
    const int key = int(std::strstr(ChartLine, " F3") - ChartLine);
    for (int column = NameColumn + key; column < NameColumn + length; ++column)
        ScreenPutChar(column, LineRow, ' ');
}

void ResetResultChart() { std::fill(std::begin(TableCells), std::end(TableCells), uint8_t(0)); }

}  // namespace results
