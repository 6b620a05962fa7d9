#include "results/line_input.h"

#include <cstring>
#include <string>

#include "results/entry_table.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace results {
namespace {

enum class OnEsc { Ignored, Restores, Empties };

struct Instance {
    ui::Rect window;  // the caller's, closed at the end
    int promptColumn;
    int maximum;
    OnEsc esc;
    bool cutTrailingBlanks;
    bool placeholderIsOneUnit;  // the placeholder name, untouched, goes whole at the first key
};

constexpr int PromptRow = 14;

const Instance& InstanceOf(LineInputKind kind) {
    static const Instance instances[] = {
        {{15, 12, 65, 15}, 17, 29, OnEsc::Ignored, true, true},    // computer name
        {{15, 12, 65, 15}, 17, 29, OnEsc::Restores, true, true},   // rename
        {{15, 10, 73, 15}, 17, 50, OnEsc::Ignored, true, false},   // output device
        {{10, 12, 70, 15}, 12, 69, OnEsc::Empties, false, false},  // import path
    };
    return instances[int(kind)];
}

void CutTrailingBlanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = 0;
}

}  // namespace

int LineInputMaximum(LineInputKind kind) { return InstanceOf(kind).maximum; }

ui::Rect LineInputWindow(LineInputKind kind) { return InstanceOf(kind).window; }

bool LineInput(LineInputKind kind, char* text, bool* edited) {
    const Instance& in = InstanceOf(kind);
    const uint8_t attr = uint8_t(ui::ColourScheme.WindowText);
    const std::string before = text;  // for ESC in the rename input
    const int textColumn = in.promptColumn + 2;

    ui::PushCursor();
    ui::RestoreCursorShape();
    ui::SetCursorPos(in.promptColumn, PromptRow);
    ui::PrintAttr(attr, "> %s", text);
    int length = int(std::strlen(text));
    bool entered = true;
    bool accepted = false;
    // The placeholder stands for a name still to be given: the first character typed
    // replaces it, and Backspace erases it whole, so that what is typed next is the name
    // alone.
    bool placeholder = in.placeholderIsOneUnit && std::strcmp(text, PlaceholderName) == 0;
    auto erasePlaceholder = [&] {
        ui::SetCursorPos(textColumn, PromptRow);
        ui::PutCharRepeated(' ', length, attr);
        ui::SetCursorPos(textColumn, PromptRow);
        length = 0;
        text[0] = 0;
        placeholder = false;
    };

    for (bool done = false, first = true; !done; first = false) {
        // A pasted text arrives at once: each of its keys is input, not type-ahead.
        const uint8_t c = ui::CharOf(ui::GetFieldKey(first));
        if (c == 13) {
            text[length] = 0;
            done = true;
        } else if (c >= 32 && c <= 127) {
            if (placeholder) erasePlaceholder();
            if (length < in.maximum) {
                text[length++] = char(c);
                text[length] = 0;
                ui::PutChar(c, attr);
                ui::SetCursorPos(textColumn + length, PromptRow);
                accepted = true;
            }
        } else if (c == 8 && placeholder) {
            erasePlaceholder();
            accepted = true;
        } else if (c == 8) {
            if (length > 0) {
                text[--length] = 0;
                ui::SetCursorPos(textColumn + length, PromptRow);
                ui::PutChar(' ', attr);
                ui::SetCursorPos(textColumn + length, PromptRow);
                accepted = true;
            }
        } else if (c == 27) {
            if (in.esc == OnEsc::Restores) {
                std::memcpy(text, before.c_str(), before.size() + 1);
                entered = false;
                done = true;
            } else if (in.esc == OnEsc::Empties) {
                text[0] = 0;
                length = 0;
                entered = false;
                done = true;
            }
        }
    }
    // The old name comes back as it was, blanks and all.
    if (in.cutTrailingBlanks && entered) CutTrailingBlanks(text);

    ui::HideCursor();
    ui::PopCursor();
    ui::CloseWindow(in.window);
    if (edited) *edited = accepted;
    return entered;
}

}  // namespace results
