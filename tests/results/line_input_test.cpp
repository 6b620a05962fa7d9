#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bios/bios_video.h"
#include "results/entry_table.h"
#include "results/line_input.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace tmach = testmachine;
using results::LineInputKind;

namespace {

struct Window {
    int x1, y1, x2, y2;
    int promptColumn;
};

Window WindowOf(LineInputKind kind) {
    switch (kind) {
        case LineInputKind::ComputerName:
        case LineInputKind::Rename: return {15, 12, 65, 15, 17};
        case LineInputKind::OutputDevice: return {15, 10, 73, 15, 17};
        case LineInputKind::ImportPath: return {10, 12, 70, 15, 12};
    }
    return {};
}

struct Outcome {
    int result = -1;
    std::string text;
    bool returned = false;
};

// Opens the kind's window over a known screen and runs the input on `initial`.
Outcome Edit(LineInputKind kind, const std::string& initial, const std::vector<uint16_t>& keys) {
    tmach::Boot();
    ui::InitScreen();
    Window w = WindowOf(kind);
    ui::OpenWindow({w.x1, w.y1, w.x2, w.y2}, "Field", uint8_t(ui::ColourScheme.WindowFrame));
    tmach::Keys(keys);
    Outcome o;
    char text[80] = {};
    std::strcpy(text, initial.c_str());
    o.returned = tmach::Run([&] { o.result = results::LineInput(kind, text); });
    o.text = text;
    return o;
}

std::vector<uint16_t> Typed(const std::string& s, uint16_t last = key::Enter) {
    auto k = key::Text(s);
    k.push_back(last);
    return k;
}

std::vector<uint16_t> After(std::vector<uint16_t> first, const std::vector<uint16_t>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

TEST(LineInput, MaximumLengthPerKind) {
    const struct {
        LineInputKind kind;
        size_t maximum;
    } cases[] = {{LineInputKind::ComputerName, 29},
                 {LineInputKind::Rename, 29},
                 {LineInputKind::OutputDevice, 50},
                 {LineInputKind::ImportPath, 69}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(results::LineInputMaximum(c.kind), int(c.maximum));
        std::string typed(c.maximum, 'x');
        typed += "YZ";  // refused: the field is full
        Outcome o = Edit(c.kind, "", Typed(typed));
        ASSERT_TRUE(o.returned);
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.text, std::string(c.maximum, 'x'));
        // Backspace makes room again.
        o = Edit(c.kind, "", Typed(std::string(c.maximum, 'a') + "Q\bB"));
        EXPECT_EQ(o.text, std::string(c.maximum - 1, 'a') + "B");
    }
}

TEST(LineInput, EscPerKind) {
    const struct {
        LineInputKind kind;
        bool ends;
        int result;
        const char* text;
    } cases[] = {
        {LineInputKind::ComputerName, false, -1, ""},
        {LineInputKind::Rename, true, 0, "Old name"},
        {LineInputKind::OutputDevice, false, -1, ""},
        {LineInputKind::ImportPath, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Outcome o = Edit(c.kind, "Old name", {key::Backspace, key::Char('X'), key::Esc});
        EXPECT_EQ(o.returned, c.ends);
        if (c.ends) {
            EXPECT_EQ(o.result, c.result);
            EXPECT_EQ(o.text, c.text);
        }
    }
    // ESC does not leave the name input: Enter afterwards still takes the text.
    Outcome o = Edit(LineInputKind::ComputerName, "Old name",
                     {key::Backspace, key::Esc, key::Char('X'), key::Enter});
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.text, "Old namX");
}

TEST(LineInput, BlanksAndIgnoredKeys) {
    // Two leading and three trailing blanks: the leading ones stay.
    Outcome o = Edit(LineInputKind::ComputerName, "", Typed("  My PC   "));
    EXPECT_EQ(o.text, "  My PC");
    o = Edit(LineInputKind::Rename, "", Typed("    "));
    EXPECT_EQ(o.text, "");
    o = Edit(LineInputKind::OutputDevice, "PRN", Typed("  "));
    EXPECT_EQ(o.text, "PRN");
    o = Edit(LineInputKind::ImportPath, "", Typed("A:\\X.LTS  "));
    EXPECT_EQ(o.text, "A:\\X.LTS  ");  // a path is taken as typed
    // Backspace at length 0 does nothing; keys without a character and control codes
    // are ignored; code 127 is a character.
    o = Edit(LineInputKind::ComputerName, "",
             {key::Backspace, key::Backspace, key::Left, key::F5, key::Tab, 0x0001, 0x0E7F,
              key::Char('a'), key::Enter});
    EXPECT_EQ(o.text,
              "\x7F"
              "a");
}

TEST(LineInput, ScreenAndCursor) {
    for (LineInputKind kind : {LineInputKind::ComputerName, LineInputKind::ImportPath}) {
        Window w = WindowOf(kind);
        SCOPED_TRACE(w.promptColumn);
        // The window its callers open is the one it closes.
        const ui::Rect opened = results::LineInputWindow(kind);
        EXPECT_EQ(std::vector<int>({opened.left, opened.top, opened.right, opened.bottom}),
                  std::vector<int>({w.x1, w.y1, w.x2, w.y2}));
        tmach::Boot();
        ui::InitScreen();
        ui::SetCursorPos(3, 4);
        const auto before = tmach::ScreenCells();
        ui::OpenWindow({w.x1, w.y1, w.x2, w.y2}, "Field", uint8_t(ui::ColourScheme.WindowFrame));
        char text[80] = "abc";
        tmach::Keys({key::Char('d'), key::Char('e'), key::Backspace});
        EXPECT_FALSE(tmach::Run([&] { results::LineInput(kind, text); }));
        const int c = w.promptColumn;
        EXPECT_EQ(tmach::RowText(14, c, 8), "> abcd  ");
        EXPECT_EQ(tmach::AttrAt(c, 14), ui::ColourScheme.WindowText);
        EXPECT_EQ(tmach::AttrAt(c + 6, 14), ui::ColourScheme.WindowText);  // the erased cell
        EXPECT_EQ(ui::GetCursorPos(), ui::Position(c + 6, 14));
        uint16_t shape = 0;
        platform::bios::GetCursorPos(0, nullptr, &shape);
        EXPECT_NE(shape & 0x2000, 0x2000) << "the cursor shows while typing";

        // Enter: the window is gone, the cursor is back where it was, and hidden.
        tmach::Boot();
        ui::InitScreen();
        ui::SetCursorPos(3, 4);
        ui::OpenWindow({w.x1, w.y1, w.x2, w.y2}, "Field", uint8_t(ui::ColourScheme.WindowFrame));
        tmach::Keys({key::Char('d'), key::Enter});
        EXPECT_TRUE(tmach::Run([&] { results::LineInput(kind, text); }));
        EXPECT_EQ(tmach::ScreenCells(), before);
        EXPECT_EQ(ui::GetCursorPos(), ui::Position(3, 4));
        platform::bios::GetCursorPos(0, nullptr, &shape);
        EXPECT_EQ(shape, 0x2000);
    }
}

// A paste, or typing over a slow link, sits in the keyboard buffer behind its first
// key: all of it was typed at the field and is input. Keys typed before the field
// showed are not.
TEST(LineInput, TakesEveryKeyThatCameAfterTheFieldShowed) {
    const struct {
        LineInputKind kind;
        std::string pasted;
    } cases[] = {
        {LineInputKind::ComputerName, "BAR TEST"},
        {LineInputKind::Rename, "BAR TEST"},
        {LineInputKind::OutputDevice, "SHEET.TXT"},
        {LineInputKind::ImportPath, "results/from-the-lab/second-floor/old-machines/FOREIGN12.LTS"},
        // Beyond the field's length pasted characters are dropped as typed ones are.
        {LineInputKind::ComputerName, std::string(40, 'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        tmach::Boot();
        ui::InitScreen();
        Window w = WindowOf(c.kind);
        ui::OpenWindow({w.x1, w.y1, w.x2, w.y2}, "Field", uint8_t(ui::ColourScheme.WindowFrame));
        tmach::TypeAhead(key::Char('z'));
        tmach::KeyThenTypeAhead(key::Char(c.pasted[0]), Typed(c.pasted.substr(1)));
        char text[80] = {};
        int result = -1;
        ASSERT_TRUE(tmach::Run([&] { result = results::LineInput(c.kind, text); }));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(text, c.pasted.substr(0, size_t(results::LineInputMaximum(c.kind))));
    }
}

// The name field at exit starts with the placeholder, and so does the rename of an entry
// that still has it: there the untouched placeholder is one unit. The first character
// typed replaces it whole, Backspace erases it whole, and what is typed after either is
// the name alone; a key that is no character leaves it as it is.
TEST(LineInput, TheUntouchedPlaceholderIsOneUnit) {
    const std::string placeholder = results::PlaceholderName;
    const struct {
        const char* what;
        std::vector<uint16_t> keys;
        std::string text;
        std::string field;  // the field on the screen before the last key (Enter)
    } cases[] = {
        {"typed at once", Typed("Test Box"), "Test Box", "Test Box"},
        {"Enter alone", {key::Enter}, placeholder, placeholder},
        {"Backspace first", {key::Backspace, key::Char('X'), key::Enter}, "X", "X"},
        {"Backspace twice, then more", After({key::Backspace, key::Backspace}, Typed("Lab Host")),
         "Lab Host", "Lab Host"},
        {"a key without a character first",
         {key::Left, key::F5, key::Char('Y'), key::Char('Z'), key::Enter},
         "YZ",
         "YZ"},
        {"blanks", Typed("  "), "", "  "},
    };
    for (const LineInputKind kind : {LineInputKind::ComputerName, LineInputKind::Rename}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (kind == LineInputKind::Rename ? " (rename)" : " (name at exit)"));
            std::vector<uint16_t> keys = c.keys;
            keys.pop_back();
            // The screen before Enter: the field alone, then blanks to the window's side.
            tmach::Boot();
            ui::InitScreen();
            ui::OpenWindow({15, 12, 65, 15}, "Name", uint8_t(ui::ColourScheme.WindowFrame));
            tmach::Keys(keys);
            char text[30] = {};
            std::strcpy(text, placeholder.c_str());
            EXPECT_FALSE(tmach::Run([&] { results::LineInput(kind, text); }));
            EXPECT_EQ(tmach::RowBytes(14, 17, 40),
                      "> " + c.field + std::string(38 - c.field.size(), ' '));
            EXPECT_EQ(ui::GetCursorPos(), ui::Position(19 + int(c.field.size()), 14));

            Outcome o = Edit(kind, placeholder, c.keys);
            ASSERT_TRUE(o.returned);
            EXPECT_EQ(o.text, c.text);
        }
    }
    // Only the name fields: another field holding the same text is edited as it stands.
    Outcome o = Edit(LineInputKind::OutputDevice, placeholder, Typed("X"));
    EXPECT_EQ(o.text, placeholder + "X");
    o = Edit(LineInputKind::OutputDevice, placeholder, {key::Backspace, key::Enter});
    EXPECT_EQ(o.text, placeholder.substr(0, placeholder.size() - 1));
}

// The rename counts any accepted character or Backspace as a change of the table; the
// input only reports it, and never touches the table's tableChanged itself.
TEST(LineInput, ReportsWhetherAnythingWasAccepted) {
    const struct {
        const char* what;
        const char* initial;
        std::vector<uint16_t> keys;
        bool edited;
        bool entered;
        const char* text;
    } cases[] = {
        {"a character", "Old", {key::Char('2'), key::Enter}, true, true, "Old2"},
        {"a Backspace", "Old", {key::Backspace, key::Enter}, true, true, "Ol"},
        {"Enter alone", "Old", {key::Enter}, false, true, "Old"},
        {"refused character", "Old", {key::Left, key::Enter}, false, true, "Old"},
        {"Backspace at length 0", "", {key::Backspace, key::Enter}, false, true, ""},
        {"typing then ESC",
         "Old",
         {key::Char('2'), key::Backspace, key::Backspace, key::Esc},
         true,
         false,
         "Old"},
        {"Backspace on the placeholder",
         results::PlaceholderName,
         {key::Backspace, key::Enter},
         true,
         true,
         ""},
        {"the placeholder erased, then ESC",
         results::PlaceholderName,
         {key::Backspace, key::Char('Q'), key::Esc},
         true,
         false,
         results::PlaceholderName},
    };
    for (const auto& c : cases) {
        for (bool changed : {false, true}) {
            SCOPED_TRACE(c.what);
            tmach::Boot();
            ui::InitScreen();
            ui::OpenWindow({15, 12, 65, 15}, "Update Name", uint8_t(ui::ColourScheme.WindowFrame));
            tmach::Table().tableChanged = changed;
            char name[30] = {};
            std::strcpy(name, c.initial);
            tmach::Keys(c.keys);
            bool edited = !c.edited, entered = !c.entered;
            ASSERT_TRUE(tmach::Run(
                [&] { entered = results::LineInput(LineInputKind::Rename, name, &edited); }));
            EXPECT_EQ(edited, c.edited);
            EXPECT_EQ(entered, c.entered);
            EXPECT_STREQ(name, c.text);
            EXPECT_EQ(tmach::Table().tableChanged, changed);
        }
    }
    // Other kinds never touch it either.
    Outcome o = Edit(LineInputKind::ComputerName, "", Typed("x"));
    EXPECT_FALSE(tmach::Table().tableChanged);
}

}  // namespace
