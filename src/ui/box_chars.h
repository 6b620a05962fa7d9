#pragma once
// The box-drawing and block characters of code page 437 that frames, rules, tables and
// bars are drawn with, named once, and texts put together from them at compile time:
// Text(RuleLeft, Repeat<38>(RuleLine), Tick, " Ratio ", RuleRight) is a constant text
// that reads as a const char*.
#include <cstddef>
#include <cstdint>

namespace ui::box {

// Double lines: frames and windows.
constexpr uint8_t Vertical = 0xBA;     // ║
constexpr uint8_t Horizontal = 0xCD;   // ═
constexpr uint8_t TopLeft = 0xC9;      // ╔
constexpr uint8_t TopRight = 0xBB;     // ╗
constexpr uint8_t BottomLeft = 0xC8;   // ╚
constexpr uint8_t BottomRight = 0xBC;  // ╝
constexpr uint8_t TitleOpen = 0xB5;    // ╡ before a frame's title
constexpr uint8_t TitleClose = 0xC6;   // ╞ after it
// Single rules across a double frame, and where single lines meet double ones.
constexpr uint8_t RuleLeft = 0xC7;      // ╟
constexpr uint8_t RuleRight = 0xB6;     // ╢
constexpr uint8_t Join = 0xCF;          // ╧ a single line down onto a double one
constexpr uint8_t TickUpDouble = 0xD0;  // ╨ a double line down onto a single one
// Single lines.
constexpr uint8_t RuleLine = 0xC4;           // ─
constexpr uint8_t ColumnLine = 0xB3;         // │
constexpr uint8_t Tick = 0xC2;               // ┬
constexpr uint8_t TickUp = 0xC1;             // ┴
constexpr uint8_t Crossing = 0xC5;           // ┼
constexpr uint8_t SingleRuleLeft = 0xC3;     // ├
constexpr uint8_t SingleRuleRight = 0xB4;    // ┤
constexpr uint8_t SingleTopLeft = 0xDA;      // ┌
constexpr uint8_t SingleTopRight = 0xBF;     // ┐
constexpr uint8_t SingleBottomLeft = 0xC0;   // └
constexpr uint8_t SingleBottomRight = 0xD9;  // ┘
// Blocks.
constexpr uint8_t FullBlock = 0xDB;  // █
constexpr uint8_t LowerHalf = 0xDC;  // ▄
constexpr uint8_t LeftHalf = 0xDD;   // ▌
constexpr uint8_t UpperHalf = 0xDF;  // ▀

// A constant text of N characters and its terminator.
template <std::size_t N>
struct Line {
    char text[N + 1] = {};
    constexpr operator const char*() const { return text; }
    constexpr const char* c_str() const { return text; }
};

// N times the character c.
template <std::size_t N>
constexpr Line<N> Repeat(uint8_t c) {
    Line<N> line;
    for (std::size_t i = 0; i < N; ++i) line.text[i] = char(c);
    return line;
}

namespace detail {
constexpr Line<1> Piece(uint8_t c) {
    Line<1> line;
    line.text[0] = char(c);
    return line;
}
template <std::size_t N>
constexpr Line<N - 1> Piece(const char (&text)[N]) {
    Line<N - 1> line;
    for (std::size_t i = 0; i + 1 < N; ++i) line.text[i] = text[i];
    return line;
}
template <std::size_t N>
constexpr const Line<N>& Piece(const Line<N>& line) {
    return line;
}
template <std::size_t... N>
constexpr Line<(N + ...)> Joined(const Line<N>&... parts) {
    Line<(N + ...)> line;
    std::size_t at = 0;
    (
        (void)[&] {
            for (std::size_t i = 0; i < N; ++i) line.text[at++] = parts.text[i];
        }(),
        ...);
    return line;
}
}  // namespace detail

// The pieces one after the other: characters, quoted texts and other Lines.
template <typename... Pieces>
constexpr auto Text(const Pieces&... pieces) {
    return detail::Joined(detail::Piece(pieces)...);
}

}  // namespace ui::box
