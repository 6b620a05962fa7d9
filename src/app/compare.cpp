#include "app/compare.h"

#include <csv.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/run_state.h"
#include "results/result_texts.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;
using core::TestCatalogue;

bool RanTest(const RunFacts& f, core::TestId t) {
    return (f.groups & core::GroupBit(TestCatalogue[t].group)) != 0;
}

std::string ValueText(const TestComparison& t, double v) {
    if (t.precise) return Trimmed(results::PreciseValueText(v, 9));
    char text[32];
    const unsigned long classic = (unsigned long)v;
    std::snprintf(text, sizeof text, "%lu.%02lu", classic / 100, classic % 100);
    return text;
}

std::string Number(double v, const char* format = "%.4g") {
    char text[40];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string SlowerText(const TestComparison& t) {
    return Number((t.ratio - 1) * 100, "%.1f") + "%";
}

std::string RunLabel(const HistoryRun& r) {
    const RunFacts& f = r.facts;
    std::string where = f.source == FromResultFile ? "result file " + f.resultFile : f.hostName;
    return f.id + " (" + where + (f.date.empty() ? "" : ", " + f.date) + ")";
}

std::string Right(const std::string& text, size_t width) {
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return chars >= width ? text : std::string(width - chars, ' ') + text;
}

std::string SkippedText(const Comparison& c) {
    std::string numbers;
    for (const TestComparison& t : c.tests)
        if (!t.compared) numbers += (numbers.empty() ? "" : ", ") + std::to_string(t.test + 1);
    return numbers;
}

std::string TextReport(const Comparison& c) {
    std::string out = std::string("ZEMTOVA ") + ProgramVersion + ", comparison\n";
    out += "Now         " + RunLabel(c.now) + "\n";
    out += "Baseline    " + (c.hasBaseline ? RunLabel(c.baseline) : "none: " + c.why) + "\n";
    out += "Threshold   " + Number(c.threshold, "%g") + "% slower\n";
    for (core::TestGroup g : core::GroupOrder) {
        if (!(c.now.facts.groups & core::GroupBit(g))) continue;
        out += "\n" + std::string(core::GroupOf(g).title) + "\n";
        out += std::string(36, ' ') + Right("Baseline", 10) + Right("Now", 10) + Right("Ratio", 8) +
               "\n";
        for (const TestComparison& t : c.tests) {
            if (TestCatalogue[t.test].group != g) continue;
            char name[40];
            std::snprintf(name, sizeof name, "%-33.33s", TestCatalogue[t.test].name);
            out += name + Right(core::UnitName(TestCatalogue[t.test].unit), 3);
            if (!t.compared) {
                out += Right("--", 10) + Right("--", 10) + Right("--", 8) + "\n";
                continue;
            }
            out += Right(ValueText(t, t.baseline), 10) + Right(ValueText(t, t.now), 10) +
                   Right(Number(t.ratio, "%.3f"), 8);
            if (t.regression) out += "  slower " + SlowerText(t);
            out += "\n";
        }
    }
    const std::string skipped = SkippedText(c);
    out += "\n";
    if (c.hasBaseline && !skipped.empty())
        out += "Skipped, without a figure on both sides: tests " + skipped + "\n";
    if (!c.hasBaseline)
        out += "Nothing compared.\n";
    else if (c.regressions == 0)
        out +=
            "No test slower than the baseline by more than " + Number(c.threshold, "%g") + "%.\n";
    else
        out += std::to_string(c.regressions) + (c.regressions == 1 ? " test" : " tests") +
               " slower than the baseline by more than " + Number(c.threshold, "%g") + "%.\n";
    return out;
}

std::string Quoted(const std::string& text) {
    std::string field(text.size() * 2 + 2, '\0');
    field.resize(csv_write(field.data(), field.size(), text.data(), text.size()));
    return field;
}

std::string CsvReport(const Comparison& c) {
    std::string out;
    const char* const header[] = {"Number",   "Test", "Group", "Unit",      "Scale",
                                  "Baseline", "Now",  "Ratio", "Regression"};
    for (const char* h : header) out += (out.empty() ? "" : ",") + Quoted(h);
    out += "\r\n";
    for (const TestComparison& t : c.tests) {
        const core::TestInfo& test = TestCatalogue[t.test];
        out += std::to_string(t.test + 1) + "," + Quoted(test.name) + "," +
               Quoted(GroupWord(test.group)) + "," + Quoted(core::UnitName(test.unit)) + ",";
        if (t.compared)
            out += Quoted(t.precise ? "precise" : "classic") + "," +
                   Number(InUnit(t.baseline), "%.17g") + "," + Number(InUnit(t.now), "%.17g") +
                   "," + Number(t.ratio, "%.17g") + "," + (t.regression ? "1" : "0");
        else
            out += ",,,,";
        out += "\r\n";
    }
    return out;
}

std::string JsonReport(const Comparison& c) {
    Json j = ReportHead("comparison");
    j["threshold"] = c.threshold;
    j["baseline"] = c.hasBaseline ? RunObject(c.baseline.facts, c.baseline.computer) : Json();
    j["whyNoBaseline"] = c.hasBaseline ? Json() : Json(c.why);
    j["now"] = RunObject(c.now.facts, c.now.computer);
    Json tests = Json::array();
    Json skipped = Json::array();
    for (const TestComparison& t : c.tests) {
        if (!t.compared) {
            skipped.push_back(t.test + 1);
            continue;
        }
        const core::TestInfo& test = TestCatalogue[t.test];
        tests.push_back({{"number", t.test + 1},
                         {"name", test.name},
                         {"group", GroupWord(test.group)},
                         {"unit", core::UnitName(test.unit)},
                         {"scale", t.precise ? "precise" : "classic"},
                         {"baseline", InUnit(t.baseline)},
                         {"now", InUnit(t.now)},
                         {"ratio", t.ratio},
                         {"regression", t.regression}});
    }
    j["tests"] = tests;
    j["skipped"] = skipped;
    j["regressions"] = c.regressions;
    return JsonText(j);
}

// ---- JUnit XML ----

std::string Xml(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // XML 1.0 has no place for the other control characters.
                out += ch < 0x20 && ch != '\t' && ch != '\n' ? '?' : char(ch);
        }
    }
    return out;
}

// JUnit's times are decimals without an exponent; to the picosecond, which the fastest
// test's time still shows.
std::string Seconds(double v) {
    std::string text = Number(v, "%.12f");
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text += '0';
    return text;
}

}  // namespace

Comparison Compare(const HistoryRun& baseline, const HistoryRun& now, double threshold) {
    Comparison c;
    c.hasBaseline = true;
    c.baseline = baseline;
    c.now = now;
    c.threshold = threshold;
    for (core::TestId t = 0; t < core::TestCount; ++t) {
        if (!RanTest(now.facts, t)) continue;
        TestComparison r;
        r.test = t;
        const size_t i = size_t(t);
        const double bp = baseline.computer.precise[i], np = now.computer.precise[i];
        const uint32_t bc = baseline.computer.record.scores[t], nc = now.computer.record.scores[t];
        const bool baseRan = RanTest(baseline.facts, t);
        if (baseRan && core::HasPrecise(bp) && core::HasPrecise(np) && bp > 0 && np > 0) {
            r.compared = r.precise = true;
            r.baseline = bp;
            r.now = np;
        } else if (baseRan && core::HasValue(bc) && core::HasValue(nc)) {
            r.compared = true;
            r.baseline = bc;
            r.now = nc;
        }
        if (r.compared) {
            r.ratio = r.now / r.baseline;
            r.regression = r.ratio > 1 + threshold / 100;
            if (r.regression && r.precise) {
                // Repeats that overlap say nothing got slower for sure.
                const core::Spread& bs = baseline.computer.spreads[i];
                const core::Spread& ns = now.computer.spreads[i];
                const double fastestNow = ns.n > 0 ? ns.min : r.now;
                const double slowestBefore = bs.n > 0 ? bs.max : r.baseline;
                r.regression = fastestNow > slowestBefore;
            }
            c.regressions += r.regression;
        }
        c.tests.push_back(r);
    }
    return c;
}

Comparison WithoutBaseline(const HistoryRun& now, const std::string& why) {
    Comparison c;
    c.why = why;
    c.now = now;
    for (core::TestId t = 0; t < core::TestCount; ++t)
        if (RanTest(now.facts, t)) c.tests.push_back({t});
    return c;
}

std::string ComparisonReport(ReportFormat format, const Comparison& c) {
    switch (format) {
        case ReportFormat::Text: return TextReport(c);
        case ReportFormat::Csv: return CsvReport(c);
        case ReportFormat::Json: return JsonReport(c);
        case ReportFormat::Junit: return JunitReport(c.now.facts, c.now.computer, &c);
        case ReportFormat::Jsonl: break;  // not a form of a comparison
    }
    return "";
}

std::string JunitReport(const RunFacts& f, const ReportedComputer& run,
                        const Comparison* comparison) {
    struct Case {
        std::string xml;
        bool failed = false, skipped = false;
        double seconds = 0;
    };
    std::string suites;
    int tests = 0, failures = 0, skips = 0;
    double total = 0;
    // JUnit's timestamp has no zone; the date is UTC.
    const std::string timestamp = f.date.empty() ? "" : f.date.substr(0, f.date.size() - 1);
    for (core::TestGroup g : core::GroupOrder) {
        if (!(f.groups & core::GroupBit(g))) continue;
        const core::GroupInfo& group = core::GroupOf(g);
        std::vector<Case> cases;
        for (core::TestId t = group.first; t <= group.last; ++t) {
            const core::TestInfo& test = TestCatalogue[t];
            const double p = run.precise[size_t(t)];
            const uint32_t v = run.record.scores[t];
            Case k;
            const bool has = core::HasPrecise(p) || core::HasValue(v);
            if (has)
                k.seconds = (core::HasPrecise(p) ? p : double(v)) / 100 * UnitSeconds(test.unit);
            k.xml = "    <testcase name=\"" + Xml(test.name) + "\" classname=\"zemtova." +
                    GroupWord(g) + "\" time=\"" + Seconds(k.seconds) + "\"";
            const TestComparison* cmp = nullptr;
            if (comparison)
                for (const TestComparison& x : comparison->tests)
                    if (x.test == t) cmp = &x;
            std::string inner;
            if (!has) {
                k.skipped = true;
                inner = "      <skipped message=\"no result: the test could not run here\"/>\n";
            } else if (cmp && cmp->regression) {
                k.failed = true;
                const std::string unit = core::UnitName(test.unit);
                inner = "      <failure type=\"regression\" message=\"" +
                        Xml("slower than the baseline by " + SlowerText(*cmp) + " (threshold " +
                            Number(comparison->threshold, "%g") + "%)") +
                        "\">" +
                        Xml("baseline " + ValueText(*cmp, cmp->baseline) + " " + unit + ", now " +
                            ValueText(*cmp, cmp->now) + " " + unit + ", ratio " +
                            Number(cmp->ratio, "%.3f") + " (" +
                            (cmp->precise ? "precise" : "classic") + ")") +
                        "</failure>\n";
            } else if (comparison && cmp && !cmp->compared) {
                inner = "      <system-out>" +
                        Xml(comparison->hasBaseline ? "not compared: no figure in the baseline"
                                                    : "not compared: " + comparison->why) +
                        "</system-out>\n";
            }
            k.xml += inner.empty() ? "/>\n" : ">\n" + inner + "    </testcase>\n";
            cases.push_back(k);
        }
        int groupFailures = 0, groupSkips = 0;
        double groupTime = 0;
        for (const Case& k : cases) {
            groupFailures += k.failed;
            groupSkips += k.skipped;
            groupTime += k.seconds;
        }
        suites += "  <testsuite name=\"" + Xml(group.title) + "\" tests=\"" +
                  std::to_string(cases.size()) + "\" failures=\"" + std::to_string(groupFailures) +
                  "\" errors=\"0\" skipped=\"" + std::to_string(groupSkips) + "\" time=\"" +
                  Seconds(groupTime) + "\"" +
                  (timestamp.empty() ? "" : " timestamp=\"" + Xml(timestamp) + "\"") +
                  (f.hostName.empty() ? "" : " hostname=\"" + Xml(f.hostName) + "\"") + ">\n";
        suites += "    <properties>\n";
        const auto property = [&](const std::string& name, const std::string& value) {
            suites += "      <property name=\"" + Xml(name) + "\" value=\"" + Xml(value) + "\"/>\n";
        };
        property("run", f.id);
        if (comparison) {
            property("baseline", comparison->hasBaseline ? comparison->baseline.facts.id : "");
            property("threshold", Number(comparison->threshold, "%g"));
        }
        suites += "    </properties>\n";
        for (const Case& k : cases) suites += k.xml;
        suites += "  </testsuite>\n";
        tests += int(cases.size());
        failures += groupFailures;
        skips += groupSkips;
        total += groupTime;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zemtova\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
           "\" errors=\"0\" skipped=\"" + std::to_string(skips) + "\" time=\"" + Seconds(total) +
           "\">\n" + suites + "</testsuites>\n";
}

}  // namespace app
