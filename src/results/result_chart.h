#pragma once
// The chart form of the result screens (F3): beside each test's name a bar of its speed
// against one reference machine on a logarithmic scale, with the four reference machines
// marked on the row; two entries share a row, the first in the upper half of the cells
// and the second in the lower. The chart is drawn from the view the table shows into a
// page of cells, which the screen takes over and a text report can print.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "results/result_screens.h"
#include "ui/screen.h"

namespace results {

// The scale. Speeds are relative to the PS 80, the reference machine with a value for
// the most tests: its time over the computer's, so that larger is faster.
constexpr int ChartBasePc = 2;
// The bars take columns 39 to 78 of a row; their ends are drawn to half a column.
constexpr int ChartFirstColumn = 39;
constexpr int ChartColumns = 40;
constexpr int ChartHalves = 2 * ChartColumns;
// Each power of ten gets 5 columns at least: room for its label ("100k") and a blank.
constexpr int ChartMinDecadeColumns = 5;

struct ChartScale {
    int lowDecade = 0;  // the first power of ten marked
    int decades = 1;    // steps of ten from it to the last one marked
    int perDecade = 0;  // half-columns from one power of ten to the next
    int lead = 0;       // half-columns before the first one: the scale fills the area
    bool operator==(const ChartScale&) const = default;
};

// The powers of ten a group's chart spans: all of the computers' speeds, and of the
// reference machines' as far as they fit; a whole number of half-columns for each step,
// and whatever is left over before the first, so that the bars use every column.
ChartScale ChooseScale(const std::vector<double>& speeds, const std::vector<double>& references,
                       int halves = ChartHalves);

// How far a bar of a speed reaches: half-columns from the start of the area, at least
// one for a speed on the scale; a speed off either end is marked as such instead.
enum class Reach { Within, Below, Above };
struct BarLength {
    int halves = 0;
    Reach reach = Reach::Within;
    bool operator==(const BarLength&) const = default;
};
BarLength BarOf(const ChartScale& scale, double speed, int halves = ChartHalves);
// Half-columns from the start of the area to the power of ten 10^decade.
int DecadeHalves(const ChartScale& scale, int decade);
// The column (0 for the area's first) that holds the end of a bar of that many
// half-columns; also where the scale marks a power of ten and a row a reference machine.
int EndColumn(int halves);
// The label of a power of ten on the scale line: "0.01", "1", "100", "10k", "1M".
std::string DecadeLabel(int decade);
// A bar in code page 437: full blocks, and a left half block for an odd half-column.
std::string BarGlyphs(int halves);

// A test's speed relative to the PS 80, from the precise value where there is one, else
// from the classic value; 0 where the test has no value or the PS 80 none.
double ChartSpeed(core::TestId test, uint32_t classic, double precise);
// A reference machine's speed relative to the PS 80; 0 where either has no value.
double ReferenceSpeed(core::TestId test, int pc);

// The chart of a group as a whole 80 x 25 page: the frame and title, the legend and the
// scale on rows 2 to 5, a row per test from row 6 as in the table, and row 23 saying what
// it shows. Each cell is a code page 437 character (low byte) and an attribute.
constexpr int ChartPageColumns = 80, ChartPageRows = 25;
struct ChartPage {
    std::array<uint16_t, ChartPageColumns * ChartPageRows> cells{};
    uint8_t CharAt(int column, int row) const { return uint8_t(cells[row * 80 + column]); }
    uint8_t AttrAt(int column, int row) const { return uint8_t(cells[row * 80 + column] >> 8); }
};
ChartPage DrawChart(core::TestGroup group, const ResultView& view, ResultForm form,
                    const ui::ColourSchemeRoles& colours);
// Rows first to last of a page as UTF-8 text, one line each with its line feed.
std::string ChartText(const ChartPage& page, int firstRow, int lastRow);

// Row 23 of the chart.
constexpr const char* ChartLine =
    "Chart: longer bars are faster, ten times per step. F3 shows the table";
constexpr const char* ChartHelpTopic = "RESULT CHART";

// On the result screen, in the form chosen. The look chosen last stays for every result
// screen for the rest of the run, as the form does (ResultChoices::shownLook).
// The chart in place of the table on the screen, which becomes the look shown; the
// table's cells are kept. The bottom frame line keeps what a prompt or a key hint wrote
// there, and loses the joins of the table's column rules.
void ChartOverTable(core::TestGroup group, const ResultView& view, ResultChoices& choices);
// The table back as it was, cell for cell, and the table the look shown.
void TableBack(ResultChoices& choices);
// The bottom frame line of the look shown, after a prompt there put back the row it
// found, which may be the other look's.
void BottomLineOfLook(const ResultChoices& choices);
// The chart waits for keys no more (the menu comes back over it): row 23 keeps what the
// chart shows and loses the key, which does nothing there.
void DropChartKeyHint(const ResultChoices& choices);
void ResetResultChart();  // nothing kept of a table under a chart

}  // namespace results
