// Turns the help source into the help file ZEMTOVA.HLP and its index ZEMTOVA.IND.
//
// The source holds one page per topic, each introduced by a marker line "@topic NAME" and
// laid out exactly as in the help file: a title line, at most 18 text lines and a line
// "***". Outside the pages only empty lines and comment lines starting with '#' may stand.
// The help file is the pages without their markers; the index pairs every topic name with
// the byte offset of its title line. Both come out of one pass, so the offsets always
// match the file they point into.
//
// Everything that would show wrongly in the help window is refused here, at build time:
// the viewer has no paging and no clipping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace help_index {

// The help window shows text rows 3 to 20, from column 5 up to its right frame at 76.
inline constexpr int MaxTextLines = 18;
inline constexpr std::size_t MaxTextLength = 71;
// The title sits between the brackets of the top frame line, which leave it 70 columns.
inline constexpr std::size_t MaxTitleLength = 70;
// The viewer reads index lines of at most 79 characters; a longer name could never match.
inline constexpr std::size_t MaxTopicLength = 79;

inline constexpr std::string_view TopicMarker = "@topic";
inline constexpr std::string_view EndOfPage = "***";

struct HelpTopicPlace {
    std::string topic;
    std::uint32_t offset;  // byte offset of the page's title line in the help file
};

struct HelpFiles {
    std::string hlp;                     // contents of ZEMTOVA.HLP
    std::string ind;                     // contents of ZEMTOVA.IND
    std::vector<HelpTopicPlace> places;  // in source order
};

struct HelpSourceError {
    int line = 0;  // 1-based source line the fault was found on
    std::string message;
};

namespace detail {

inline std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Only printable ASCII is safe: the help window shows bytes as code page 437 glyphs, so a
// tab, a carriage return or a UTF-8 sequence would come out as stray symbols.
inline bool FindBadByte(std::string_view line, std::size_t& column) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20 || byte > 0x7E) {
            column = i;
            return true;
        }
    }
    return false;
}

inline std::string DescribeBadByte(unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = {digits[byte >> 4], digits[byte & 0x0F], 'h'};
    if (byte == '\r') return "a carriage return (0Dh); the source must have LF line ends";
    if (byte == '\t') return "a tab (09h); use blanks";
    if (byte > 0x7E) return "the non-ASCII byte " + hex + "; only plain ASCII text is allowed";
    return "the control character " + hex;
}

inline bool IsMarker(std::string_view line) {
    return line.substr(0, TopicMarker.size()) == TopicMarker &&
           (line.size() == TopicMarker.size() || line[TopicMarker.size()] == ' ');
}

inline bool AllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace detail

// Builds both files from the source. On a fault returns false with the first fault in
// `error`; `files` is then incomplete and must not be written.
inline bool BuildHelpFiles(std::string_view source, HelpFiles& files, HelpSourceError& error) {
    using detail::Quoted;
    files = HelpFiles{};
    enum class State { Outside, Title, Text } state = State::Outside;
    std::set<std::string, std::less<>> seen;
    std::string topic;
    int markerLine = 0;
    int textLines = 0;

    auto fail = [&](int line, std::string message) {
        error.line = line;
        error.message = std::move(message);
        return false;
    };

    int lineNumber = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        const std::string_view line = source.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        std::size_t column = 0;
        if (detail::FindBadByte(line, column))
            return fail(lineNumber,
                        "column " + std::to_string(column + 1) + " holds " +
                            detail::DescribeBadByte(static_cast<unsigned char>(line[column])));

        if (state == State::Outside) {
            if (line.empty() || line.front() == '#') continue;
            if (!detail::IsMarker(line))
                return fail(lineNumber,
                            "text outside a page; every page begins with a line "
                            "\"@topic NAME\"");
            const std::string_view name =
                line.size() > TopicMarker.size() ? line.substr(TopicMarker.size() + 1) : "";
            if (name.empty()) return fail(lineNumber, "topic marker without a topic name");
            if (name.front() == ' ' || name.back() == ' ')
                return fail(lineNumber, "topic name " + Quoted(name) +
                                            " has leading or trailing blanks; topic names "
                                            "must match exactly");
            if (name.size() > MaxTopicLength)
                return fail(lineNumber, "topic name " + Quoted(name) + " is longer than " +
                                            std::to_string(MaxTopicLength) + " characters");
            // Offsets share the index with the names, and the viewer compares every line.
            if (detail::AllDigits(name))
                return fail(lineNumber, "topic name " + Quoted(name) +
                                            " is a number and would clash with the offsets "
                                            "in the index");
            if (!seen.insert(std::string(name)).second)
                return fail(lineNumber, "topic " + Quoted(name) + " is defined twice");
            topic = std::string(name);
            markerLine = lineNumber;
            files.places.push_back({topic, static_cast<std::uint32_t>(files.hlp.size())});
            state = State::Title;
            continue;
        }

        if (detail::IsMarker(line))
            return fail(lineNumber, "page " + Quoted(topic) + " (from line " +
                                        std::to_string(markerLine) +
                                        ") does not end with a "
                                        "line \"***\" before the next topic");

        if (state == State::Title) {
            if (line.empty() || line == EndOfPage)
                return fail(lineNumber, "page " + Quoted(topic) +
                                            " needs a title on the line after its marker");
            if (line.size() > MaxTitleLength)
                return fail(lineNumber, "title of page " + Quoted(topic) + " has " +
                                            std::to_string(line.size()) + " characters; at most " +
                                            std::to_string(MaxTitleLength) + " fit in the frame");
            files.hlp.append(line).push_back('\n');
            textLines = 0;
            state = State::Text;
            continue;
        }

        if (line == EndOfPage) {
            if (textLines == 0) return fail(lineNumber, "page " + Quoted(topic) + " has no text");
            files.hlp.append(EndOfPage).push_back('\n');
            state = State::Outside;
            continue;
        }
        if (++textLines > MaxTextLines)
            return fail(lineNumber, "page " + Quoted(topic) + " has more than " +
                                        std::to_string(MaxTextLines) +
                                        " text lines; the help window has no paging");
        if (line.size() > MaxTextLength)
            return fail(lineNumber, "line of page " + Quoted(topic) + " has " +
                                        std::to_string(line.size()) + " characters; at most " +
                                        std::to_string(MaxTextLength) + " fit in the window");
        files.hlp.append(line).push_back('\n');
    }

    if (state != State::Outside)
        return fail(lineNumber, "page " + Quoted(topic) + " (from line " +
                                    std::to_string(markerLine) +
                                    ") does not end with a line \"***\"");
    if (files.places.empty()) return fail(lineNumber, "the source holds no page");

    for (const HelpTopicPlace& place : files.places)
        files.ind += place.topic + "\n" + std::to_string(place.offset) + "\n";
    return true;
}

}  // namespace help_index
